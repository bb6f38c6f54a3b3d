// The launch bridge over a stand-in host and a stand-in studio: what opens, what is asked first,
// where the document is written and which notifications say so.
#include "ui/bridge/launchbridge.h"
#include "ui/model/document.h"

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::bridge;

namespace {

// Plays both sides of the bridge. The host lambda answers three commands from the fields here and
// records every call. The hooks write into the project, tracks, toasts and opened list. Members
// are built in declaration order, so the bridge comes last, after everything its host and hooks
// reach.
struct Studio
{
    // The host: media descriptions by path, and a companion save that may fail.
    std::map<std::string, Json> media;
    // When set, save_companion_sidecar fails with this text.
    std::optional<std::string> saveFailure;
    // Every command name with its arguments, in order. Tests clear it to show that no host call
    // follows.
    std::vector<std::pair<std::string, Json>> calls;
    // Unset, the launch path command answers null, meaning there is no launch media.
    std::optional<std::string> launchPath;
    HostChannel host{[this](std::string_view command, const Json &args) -> Result<Json> {
        calls.emplace_back(std::string(command), args);
        if (command == "get_launch_media_path")
            return launchPath ? Json(*launchPath) : Json(nullptr);
        if (command == "load_media_info") {
            // An unknown path fails with "File does not exist: " and the path, the text the
            // failure toast repeats.
            auto it = media.find(args["videoPath"].get<std::string>());
            if (it == media.end())
                return fail("File does not exist: " + args["videoPath"].get<std::string>());
            return it->second;
        }
        if (command == "save_companion_sidecar") {
            if (saveFailure)
                return fail(*saveFailure);
            // A save returns the written path, the video path plus ".censor.json", which the
            // success toast names.
            return Json(args["videoPath"].get<std::string>() + ".censor.json");
        }
        return fail("unknown");
    }};

    // The studio: its Project as the controller keeps it.
    model::Project project;
    std::vector<subtitles::SubtitleTrack> tracks;
    std::vector<std::string> toasts;
    std::vector<std::string> opened;
    int conflictChanges = 0;
    // Built from hooks(), whose lambdas capture this.
    LaunchBridge bridge{&host, hooks()};

    LaunchBridge::Hooks hooks()
    {
        LaunchBridge::Hooks hooks;
        hooks.currentProject = [this] {
            return project;
        };
        // Only the title and source file change, so cues made before opening are carried over.
        hooks.onMediaLoaded = [this](const MediaInfo &info) {
            opened.push_back(info.videoPath);
            project.setTitle(info.title).setSourceFile(info.filename); // the cues stay
        };
        hooks.onSidecarLoaded = [this](model::Project loaded) {
            project = std::move(loaded);
        };
        hooks.onSubtitlesLoaded = [this](std::vector<subtitles::SubtitleTrack> given) {
            tracks = std::move(given);
        };
        hooks.showToast = [this](const std::string &message, const std::string &type) {
            toasts.push_back(type + ": " + message);
        };
        hooks.log = [](const std::string &) {
        };
        // The fixed 1700 shows up in subtitle track ids such as "track-disk-1700-1".
        hooks.clock = [] {
            return std::int64_t(1700);
        };
        hooks.onConflictChanged = [this] {
            ++conflictChanges;
        };
        return hooks;
    }

    void addMedia(const std::string &path, std::optional<std::string> companion = std::nullopt,
                  Json subtitles = Json::array())
    {
        // With no '/', find_last_of gives npos and adding 1 wraps to 0, so the name is the whole
        // path. The title drops only the last extension.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        media[path] = Json{{"video_path", path},
                           {"filename", name},
                           {"title", name.substr(0, name.rfind('.'))},
                           {"file_size", 1000},
                           {"is_censor_json", false},
                           {"companion_sidecar_json", companion ? Json(*companion) : Json(nullptr)},
                           {"companion_subtitles", std::move(subtitles)}};
    }
    // What the player does after opening: it measures the length.
    void measure(double ms) { project.setDurationMs(ms); }
    // Each call appends a mute cue named by the count before it, so "cue-0" and then "cue-1".
    void addCue()
    {
        auto cues = project.cues();
        cues.push_back(model::Cue::make("cue-" + std::to_string(cues.size()), "audio", "mute", 0, 10,
                                        "profanity", "low"));
        project.setCues(std::move(cues));
    }
};

// One cue, c1, and a durationMs of 0, written for Movie.mkv.
const char *kCompanion = R"({"metadata":{"title":"Movie","durationMs":0,"sourceFile":"Movie.mkv"},)"
                         R"("cues":[{"id":"c1","type":"audio","action":"mute","startMs":0,"endMs":500}]})";

// The companion replaces the cue made beforehand, leaving only c1. Of the two subtitle files only
// the WebVTT one becomes a track, even with an upper-case extension. Its label is the filename
// without its last extension, "Movie.fr".
TEST(LaunchBridge, LaunchMediaOpensWithItsCompanionAndSubtitles)
{
    Studio studio;
    studio.launchPath = "/films/Movie.mkv";
    studio.addMedia("/films/Movie.mkv", kCompanion,
                    Json::array({Json{{"filename", "Movie.en.srt"}, {"content", "nothing here"}},
                                 Json{{"filename", "Movie.fr.VTT"},
                                      {"content", "WEBVTT\n\n00:01.000 --> 00:02.000\nBonjour\n"}}}));
    studio.addCue(); // work already there: the launch does not ask
    EXPECT_TRUE(studio.bridge.start());
    EXPECT_EQ(studio.opened, std::vector<std::string>{"/films/Movie.mkv"});
    EXPECT_EQ(studio.project.cues().size(), 1u);
    EXPECT_EQ(studio.project.cues()[0].id(), "c1");
    ASSERT_EQ(studio.tracks.size(), 1u);
    EXPECT_EQ(studio.tracks[0].id, "track-disk-1700-1");
    EXPECT_EQ(studio.tracks[0].label, "Movie.fr");
    EXPECT_FALSE(studio.tracks[0].isActive); // the studio makes it active by its id
    EXPECT_EQ(studio.toasts,
              (std::vector<std::string>{"success: Auto-loaded companion sidecar with 1 censor filters",
                                        "info: Attached 1 companion subtitle tracks from folder",
                                        "success: Opened video: Movie.mkv"}));
    // The player's measured length does not count as unsaved work, but a new cue does.
    studio.measure(60'000);
    EXPECT_FALSE(studio.bridge.hasUnsavedWork());
    studio.addCue();
    EXPECT_TRUE(studio.bridge.hasUnsavedWork());
}

TEST(LaunchBridge, TheActiveVideoInAnotherSpellingIsNotOpenedAgain)
{
    Studio studio;
    studio.addMedia("C:\\Films\\Movie.mkv");
    ASSERT_EQ(studio.bridge.openExternalVideoPath("C:\\Films\\Movie.mkv"), LaunchBridge::Outcome::Opened);
    studio.calls.clear();
    studio.toasts.clear();
    // Case, slash direction and drive letter case differ, yet this counts as the same video. No
    // host call is made and only an info toast follows.
    EXPECT_EQ(studio.bridge.openExternalVideoPath("c:/films/MOVIE.mkv"),
              LaunchBridge::Outcome::AlreadyActive);
    EXPECT_TRUE(studio.calls.empty());
    EXPECT_EQ(studio.toasts,
              std::vector<std::string>{"info: This video is already active in Veilcast Studio"});
}

TEST(LaunchBridge, AVideoOpenedAndLeftAloneIsReplacedWithoutAQuestion)
{
    Studio studio;
    studio.addMedia("/films/A.mkv");
    studio.addMedia("/films/B.mkv");
    ASSERT_EQ(studio.bridge.openExternalVideoPath("/films/A.mkv"), LaunchBridge::Outcome::Opened);
    // With no user edit since the open, B replaces A and no conflict question is raised.
    studio.measure(93'000); // the player's length is not the user's edit
    EXPECT_FALSE(studio.bridge.hasUnsavedWork());
    EXPECT_EQ(studio.bridge.openExternalVideoPath("/films/B.mkv"), LaunchBridge::Outcome::Opened);
    EXPECT_EQ(studio.conflictChanges, 0);
    EXPECT_EQ(studio.project.sourceFile(), "B.mkv");
}

TEST(LaunchBridge, CuesCarriedOverFromEarlierWorkCountAsUnsaved)
{
    Studio studio;
    studio.addMedia("/films/A.mkv");
    studio.addMedia("/films/B.mkv");
    studio.addCue(); // made before any video
    // A cue made before any video makes the first open wait on the question.
    ASSERT_EQ(studio.bridge.openExternalVideoPath("/films/A.mkv"), LaunchBridge::Outcome::Pending);
    studio.bridge.handleConflictDiscardAndProceed();
    // Discarding here still leaves unsaved work, since nothing on disk holds that cue.
    EXPECT_TRUE(studio.bridge.hasUnsavedWork()); // A's companion does not hold them
}

TEST(LaunchBridge, EachAnswerToTheUnsavedWorkQuestion)
{
    // SaveFails sets the failure text and then falls through to the same save call as Save.
    enum class Answer { Save, SaveFails, Discard, Cancel };
    struct Case
    {
        Answer answer;
        bool stillOpen;
        std::string sourceAfter;
        std::vector<std::string> toasts;
    };
    // Only a failed save leaves the question open and A in place. Cancel closes it and keeps A,
    // while Save and Discard move to B.
    const std::vector<Case> cases{
        {Answer::Save,
         false,
         "B.mkv",
         {"success: Saved companion sidecar to /films/A.mkv.censor.json", "success: Opened video: B.mkv"}},
        {Answer::SaveFails, true, "A.mkv", {"error: Failed to save sidecar: No space left on device"}},
        {Answer::Discard, false, "B.mkv", {"success: Opened video: B.mkv"}},
        {Answer::Cancel, false, "A.mkv", {"info: Retained current project session"}},
    };
    for (const Case &c : cases) {
        Studio studio;
        studio.addMedia("/films/A.mkv");
        studio.addMedia("/films/B.mkv");
        studio.bridge.openExternalVideoPath("/films/A.mkv");
        studio.addCue();
        // The cue added after opening A is unsaved, so opening B waits on an answer.
        ASSERT_EQ(studio.bridge.openExternalVideoPath("/films/B.mkv"), LaunchBridge::Outcome::Pending);
        EXPECT_TRUE(studio.bridge.isConflictModalOpen());
        EXPECT_EQ(studio.bridge.conflictIncomingFilename(), "B.mkv");
        EXPECT_EQ(studio.bridge.conflictCurrentFilename(), "A.mkv");
        EXPECT_EQ(studio.bridge.conflictUnsavedCuesCount(), 1u);
        studio.toasts.clear();
        switch (c.answer) {
        case Answer::SaveFails:
            studio.saveFailure = "No space left on device";
            [[fallthrough]];
        case Answer::Save:
            studio.bridge.handleConflictSaveAndProceed();
            break;
        case Answer::Discard:
            studio.bridge.handleConflictDiscardAndProceed();
            break;
        case Answer::Cancel:
            studio.bridge.handleConflictCancel();
            break;
        }
        EXPECT_EQ(studio.bridge.isConflictModalOpen(), c.stillOpen);
        EXPECT_EQ(studio.project.sourceFile(), c.sourceAfter);
        EXPECT_EQ(studio.toasts, c.toasts);
        // After the failed save the cues are untouched. Clearing the failure and saving again
        // proceeds to B.
        if (c.answer == Answer::SaveFails) {
            EXPECT_EQ(studio.project.cues().size(), 1u); // nothing replaced
            studio.saveFailure.reset();
            studio.bridge.handleConflictSaveAndProceed(); // the second try works and proceeds
            EXPECT_FALSE(studio.bridge.isConflictModalOpen());
            EXPECT_EQ(studio.project.sourceFile(), "B.mkv");
        }
    }
}

TEST(LaunchBridge, TheCompanionIsWrittenOnlyForTheVideoTheProjectNames)
{
    Studio studio;
    studio.addMedia("/films/A.mkv");
    studio.bridge.openExternalVideoPath("/films/A.mkv");
    // A target is given only when the project names the video the bridge opened from disk.
    EXPECT_EQ(studio.bridge.companionTarget(studio.project), "/films/A.mkv");
    // The demo, a chosen file or a restored draft names other media.
    model::Project other = studio.project;
    other.setSourceFile("action_sample.mp4");
    EXPECT_EQ(studio.bridge.companionTarget(other), std::nullopt);
    // Noting media opened some other way clears the active disk path, so still no target.
    studio.bridge.noteMediaOpenedElsewhere({}, "Demo", "action_sample.mp4");
    EXPECT_EQ(studio.bridge.companionTarget(other), std::nullopt);
    EXPECT_EQ(studio.bridge.activeDiskVideoPath(), "");
}

TEST(LaunchBridge, FailuresAreToldAndChangeNothing)
{
    Studio studio;
    studio.addCue();
    // Kept to show that the failed open and failed save below leave the project exactly as it was.
    const model::Project before = studio.project;
    EXPECT_EQ(studio.bridge.openExternalVideoPath("/films/gone.mkv"), LaunchBridge::Outcome::Failed);
    EXPECT_FALSE(studio.bridge.saveCompanionSidecarToDisk(studio.project));
    EXPECT_EQ(studio.toasts, (std::vector<std::string>{
                                 "error: Failed to load video file: File does not exist: /films/gone.mkv",
                                 "warning: No disk video file associated with current session"}));
    EXPECT_EQ(studio.project, before);

    // Without a host channel, start reports false and each host call fails with a runtime message.
    LaunchBridge away(nullptr, studio.hooks());
    EXPECT_FALSE(away.start());
    EXPECT_EQ(away.loadMediaByPath("/films/A.mkv").error(), "Desktop runtime required to load files by path");
    EXPECT_EQ(away.writeCompanionSidecar("/films/A.mkv", "{}").error(),
              "Desktop runtime required to write to filesystem");
}

TEST(LaunchBridge, SecondStartsArriveAsTheOpenMediaFileEvent)
{
    Studio studio;
    studio.addMedia("/films/A.mkv");
    EXPECT_FALSE(studio.bridge.start()); // no launch media
    // A second launch with an empty path opens nothing; one with a path opens it like a first
    // open.
    studio.host.emit(kOpenMediaFileEvent, Json(""));
    EXPECT_TRUE(studio.opened.empty());
    studio.host.emit(kOpenMediaFileEvent, Json("/films/A.mkv"));
    EXPECT_EQ(studio.opened, std::vector<std::string>{"/films/A.mkv"});
}

} // namespace

// The controller's operations table as the views and the keys use it: what each does to the
// session and which notification it raises, over a stand-in player and stand-in file choosers.
#include "fakeplayback.h"
#include "tests/support/tempdir.h"
#include "ui/model/document.h"
#include "ui/workspace/studiocontroller.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace veilcast;
using namespace veilcast::workspace;
using veilcast::workspace::testing::FakePlayback;

namespace {

// Notices records every noticePosted signal the controller emits, in emission order, so a test can
// compare the whole run of notifications at once; the lambda holds this and appends one entry per
// signal.
struct Notices
{
    // One notification, with each QString argument turned into a std::string so gtest can compare
    // and print it.
    struct One
    {
        std::string id;
        std::string message, type, action;
    };
    // Tests clear this vector to ignore notices raised while setting up, such as the one from the
    // Studio constructor.
    std::vector<One> all;

    explicit Notices(StudioController &controller)
    {
        QObject::connect(
            &controller, &StudioController::noticePosted,
            [this](const QString &id, const QString &message, const QString &type, const QString &action) {
                all.push_back(
                    {id.toStdString(), message.toStdString(), type.toStdString(), action.toStdString()});
            });
    }
    // Formats each notice as "type: message" and appends " [action]" only when the action is
    // non-empty, so {info, "Added skip cue", "Undo"} becomes "info: Added skip cue [Undo]"; the id
    // is left out, so tests that need it read all directly.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const One &one : all)
            out.push_back(one.type + ": " + one.message
                          + (one.action.empty() ? "" : " [" + one.action + "]"));
        return out;
    }
};

// FakeDialogs returns whatever each field holds; a field left empty makes that chooser return no
// path, and the test sets the field before the operation that asks for it.
struct FakeDialogs : StudioDialogs
{
    std::optional<QString> video, document, saveTo, folder;
    QString suggested;
    std::optional<QString> chooseVideoFile() override { return video; }
    std::optional<QString> chooseMovieFolder() override { return folder; }
    std::optional<QString> chooseDocumentFile() override { return document; }
    // Keeps the file name the controller proposes, so a test can check the default save name, and
    // then hands back the preset destination.
    std::optional<QString> chooseDocumentSaveFile(const QString &name) override
    {
        suggested = name;
        return saveTo;
    }
};

// Studio wires one controller to a FakePlayback, a recording host channel and FakeDialogs. The
// member order matters: dialogs, hostCalls, hostFailure and host are built before the controller
// receives pointers to them, and notices comes after the controller because its constructor
// connects to it.
struct Studio
{
    // Raw pointer kept only for inspection; ownership passes to the controller through the
    // unique_ptr in the constructor, so it stays valid as long as the controller does.
    FakePlayback *fake;
    FakeDialogs dialogs;
    // Each host command in call order, with its name and arguments, so save tests can check what
    // was sent.
    std::vector<std::pair<std::string, model::Json>> hostCalls;
    // Once set, every later host call fails with this message instead of succeeding.
    std::optional<std::string> hostFailure;
    // Any command is recorded first; it then either fails with hostFailure or returns the fixed
    // path "/films/Clip.censor.json", which the success notice in the save test repeats.
    bridge::HostChannel host{
        [this](std::string_view command, const model::Json &args) -> Result<model::Json> {
            hostCalls.emplace_back(std::string(command), args);
            if (hostFailure)
                return fail(*hostFailure);
            return model::Json("/films/Clip.censor.json");
        }};
    StudioController controller;
    Notices notices{controller};

    // Gives the media a 60000 ms length and reports it to the controller, so cue ends are clamped
    // against 60000; the notices raised during construction are then dropped so each test starts
    // with an empty list.
    Studio()
        : fake(new FakePlayback)
        , controller(std::unique_ptr<PlaybackPort>(fake), &host, &dialogs)
    {
        fake->duration = 60000;
        controller.onDurationChange(60000);
        notices.all.clear();
    }
};

// Cue ids in project order; used to compare a whole project's contents in one assertion.
std::vector<std::string> ids(const model::Project &project)
{
    std::vector<std::string> out;
    for (const model::Cue &cue : project.cues())
        out.push_back(cue.id());
    return out;
}

// A quick cue starts at the playhead and lasts 4000 ms (10000 gives 10000–14000), becomes the
// selected cue and switches the mode to studio, raising an Undo notice and a second one that
// mentions the mode.
TEST(StudioOperations, QuickCuesAnnounceThemselvesAndSwitchToTheStudio)
{
    Studio studio;
    studio.fake->now = 10000;
    studio.controller.onAddQuickCue({"skip"});
    ASSERT_EQ(studio.controller.project().cues().size(), 1u);
    const model::Cue &skip = studio.controller.project().cues()[0];
    EXPECT_EQ(skip.startMs(), 10000);
    EXPECT_EQ(skip.endMs(), 14000);
    EXPECT_EQ(studio.controller.selectedCueId(), skip.id());
    EXPECT_EQ(studio.controller.settings().mode, "studio");
    EXPECT_EQ(studio.notices.texts(),
              (std::vector<std::string>{"info: Added skip cue [Undo]",
                                        "info: Added skip cue (Studio mode active)"}));

    studio.notices.all.clear();
    // The in point is set after the out point on purpose; the cue still comes out as 2000–5000,
    // and the notice gives its length as 3.0s from the 3000 ms span.
    studio.controller.onSetInPointMs(5000);
    studio.controller.onSetOutPointMs(2000);
    studio.controller.onAddQuickCue({"blur"});
    const model::Cue &blur = studio.controller.project().cues()[1];
    EXPECT_EQ(blur.startMs(), 2000);
    EXPECT_EQ(blur.endMs(), 5000);
    // Making a cue from the marked range clears both points, so the next quick cue falls back to
    // the playhead.
    EXPECT_FALSE(studio.controller.points().inMs || studio.controller.points().outMs)
        << "the range is used up";
    EXPECT_EQ(studio.notices.texts().back(), "info: Added blur cue (3.0s)");
}

// Cue "v" sits on the video track and "a" on the audio track; locking only the video track blocks
// delete, duplicate and time edits on "v" and leaves "a" alone.
TEST(StudioOperations, DeleteAndDuplicateRespectLockedTracks)
{
    Studio studio;
    model::Project project;
    project.setCues({model::Cue::make("v", "video", "blur", 55000, 59800, "nudity", "high").setLabel("Face"),
                     model::Cue::make("a", "audio", "mute", 1000, 2000, "profanity", "low")});
    studio.controller.setProject(project);
    studio.controller.onSelectCue(std::string("v"));
    studio.notices.all.clear();

    studio.controller.onToggleTrack(TrackSwitch::Lock, "video");
    studio.controller.onDeleteCue("v");
    // Duplicate is refused with a warning, and the id list below shows that no copy was added.
    studio.controller.onDuplicateCue(*studio.controller.project().findCue("v"));
    EXPECT_EQ(ids(studio.controller.project()), (std::vector<std::string>{"v", "a"}));
    studio.controller.onUpdateCueTimes("v", 0, 100); // a drag on a locked track: dropped silently
    EXPECT_EQ(studio.controller.project().findCue("v")->startMs(), 55000);
    EXPECT_EQ(studio.notices.texts(),
              (std::vector<std::string>{"info: Track \"video\" locked",
                                        "warning: Cannot delete cue on locked track",
                                        "warning: Cannot duplicate cue on locked track"}));

    // A second Lock toggle unlocks the track; the notices are cleared afterwards so its unlock
    // message is not counted.
    studio.controller.onToggleTrack(TrackSwitch::Lock, "video");
    studio.notices.all.clear();
    // The copy starts 500 ms later (55500) and its end, 59800 + 500 = 60300, is clamped to the
    // 60000 ms media length; its label gains " (Copy)" and it becomes selected.
    studio.controller.onDuplicateCue(*studio.controller.project().findCue("v"));
    // A copy: the next deletions replace the Project the list belongs to.
    const model::Cue copy = studio.controller.project().cues().back();
    EXPECT_EQ(copy.startMs(), 55500);
    EXPECT_EQ(copy.endMs(), 60000);
    EXPECT_EQ(*copy.label(), "Face (Copy)");
    EXPECT_EQ(studio.controller.selectedCueId(), copy.id());

    // Delete notices name a cue by its label when it has one ("Face (Copy)") and by its id
    // otherwise ("a").
    studio.controller.onDeleteCue("a");
    studio.controller.onDeleteCue(copy.id());
    EXPECT_FALSE(studio.controller.selectedCueId()) << "deleting the selected cue clears the selection";
    EXPECT_EQ(studio.notices.texts(), (std::vector<std::string>{"info: Duplicated cue \"Face\" [Undo]",
                                                                "info: Deleted cue \"a\" [Undo]",
                                                                "info: Deleted cue \"Face (Copy)\" [Undo]"}));
}

// Undo through a notice's button undoes the newest change in the history, not necessarily the
// change that raised the notice, and the button works only once.
TEST(StudioOperations, TheUndoButtonUndoesTheNewestChange)
{
    Studio studio;
    studio.controller.onAddQuickCue({"bleep"});
    // The first notice after a quick cue is the one that carries the Undo action (see the first
    // test), so its id is the button being pressed.
    const std::string undoNotice = studio.notices.all.front().id;
    model::Cue edited = studio.controller.project().cues()[0];
    edited.setLabel("Changed");
    studio.controller.onUpdateCue(edited); // unlabelled, after the labelled one

    // The label goes back from "Changed" to "New BLEEP" and the added cue remains, which shows
    // that the later edit, not the add, was reverted.
    studio.controller.runToastAction(undoNotice);
    ASSERT_EQ(studio.controller.project().cues().size(), 1u);
    EXPECT_EQ(*studio.controller.project().cues()[0].label(), "New BLEEP") << "the later edit was undone";
    studio.controller.runToastAction(undoNotice); // the button acts once
    // The cue count is still one, so the second press did not undo the add.
    EXPECT_EQ(studio.controller.project().cues().size(), 1u);
}

// beginGesture and endGesture bracket several updates so that one undo restores the state from
// before the gesture (x back to 0.1) rather than stepping back through 0.3, 0.2 and 0.15.
TEST(StudioOperations, ADragIsOneUndoStep)
{
    Studio studio;
    studio.controller.onAddBoxCue({0.1, 0.1, 0.2, 0.2});
    const std::string id = studio.controller.project().cues()[0].id();
    studio.controller.beginGesture();
    for (double x : {0.15, 0.2, 0.3}) {
        model::Cue moved = *studio.controller.project().findCue(id);
        moved.setBox({x, 0.1, 0.2, 0.2});
        studio.controller.onUpdateCue(moved);
        EXPECT_EQ(studio.controller.project().findCue(id)->box().x, x) << "the box follows every move";
    }
    studio.controller.endGesture();
    studio.controller.onUndo();
    EXPECT_EQ(studio.controller.project().findCue(id)->box().x, 0.1);
}

// Selecting a cue outside the studio switches the mode to studio, sets the interface back from
// "minimal" to "full", and raises one notice about the switch.
TEST(StudioOperations, SelectingOutsideTheStudioSwitchesToIt)
{
    Studio studio;
    studio.controller.onAddBoxCue({0.1, 0.1, 0.2, 0.2});
    // A new box cue is selected when added, so it is deselected first; the selection below is then
    // a change of selection.
    studio.controller.onDeselect();
    studio.controller.onSetMode("player");
    // One cycle from the default takes visibility to "minimal", the state the selection below must
    // undo.
    studio.controller.onCycleUiVisibility();
    EXPECT_EQ(studio.controller.layout().uiVisibility, "minimal");
    studio.notices.all.clear();

    studio.controller.onSelectCue(studio.controller.project().cues()[0].id());
    EXPECT_EQ(studio.controller.settings().mode, "studio");
    EXPECT_EQ(studio.controller.layout().uiVisibility, "full")
        << "the studio brings the whole interface back";
    EXPECT_EQ(studio.notices.texts(), std::vector<std::string>{"info: Switched to Studio Editor mode"});

    // Choosing the cue that is still selected, outside the studio, opens it again.
    studio.controller.onSetMode("movie");
    studio.controller.onSelectCue(studio.controller.project().cues()[0].id());
    EXPECT_EQ(studio.controller.settings().mode, "studio");
}

// Track switches act on what is played and shown: muting a track bypasses its cues in the sound
// plan, and hiding a track drops its cues from the picture, while the project keeps all three
// cues.
TEST(StudioOperations, TrackSwitchesShapeThePictureAndTheSound)
{
    Studio studio;
    model::Project project;
    project.setCues({model::Cue::make("v", "video", "blur", 0, 5000, "nudity", "high"),
                     model::Cue::make("a", "audio", "mute", 0, 5000, "profanity", "low"),
                     model::Cue::make("s", "skip", "skip", 6000, 7000, "violence", "low")});
    studio.controller.setProject(project);

    // The playhead at 1000 falls inside the audio cue (0–5000), so before the mute the sound
    // counts as censored.
    studio.fake->now = 1000;
    EXPECT_TRUE(studio.controller.isAudioCensored());
    studio.controller.onToggleTrack(TrackSwitch::Mute, "audio");
    EXPECT_FALSE(studio.controller.isAudioCensored()) << "the bypassed sound plays untreated";
    // fake->plan is the plan the controller last handed to playback; the audio track's cue no
    // longer appears in it, while the skip cue at 6000–7000 still gives one skip range.
    EXPECT_TRUE(studio.fake->plan->activeAt(model::CueKind::Audio, 1'000'000).empty()) << "untreated sound";
    EXPECT_EQ(studio.fake->plan->skipRanges().size(), 1u) << "skips still jump";
    // Before hiding, the picture cues are the video and skip cues; the audio cue is never among
    // them.
    EXPECT_EQ(studio.controller.pictureCues().size(), 2u);

    studio.controller.onToggleTrack(TrackSwitch::Visible, "video");
    ASSERT_EQ(studio.controller.pictureCues().size(), 1u);
    EXPECT_EQ(studio.controller.pictureCues()[0].id(), "s");
    EXPECT_TRUE(studio.controller.picturePlan()->activeAt(model::CueKind::Video, 1'000'000).empty());
    EXPECT_EQ(studio.controller.project().cues().size(), 3u) << "the document keeps every cue";
}

// Shortcut keys go through decideShortcut with the controller's current context, and every step it
// returns is run in order, so the same key can mean different things in player and studio mode.
TEST(StudioOperations, KeysReachTheOperations)
{
    Studio studio;
    studio.controller.onSetMode("player");
    // Builds a KeyPress with only the key and the Ctrl flag set, then runs each step the decision
    // returns.
    auto press = [&](ShortcutKey key, bool ctrl = false) {
        KeyPress keyPress;
        keyPress.key = key;
        keyPress.ctrl = ctrl;
        for (const ShortcutStep &step : decideShortcut(keyPress, studio.controller.shortcutContext()).steps)
            studio.controller.runShortcut(step);
    };
    press(ShortcutKey::M);
    EXPECT_TRUE(studio.controller.isMuted()) << "outside the studio M mutes";
    EXPECT_TRUE(studio.fake->muted);
    press(ShortcutKey::H);
    EXPECT_EQ(studio.controller.layout().uiVisibility, "minimal");

    studio.controller.onSetMode("studio");
    studio.fake->now = 3000;
    press(ShortcutKey::I);
    studio.fake->now = 8000;
    press(ShortcutKey::O);
    press(ShortcutKey::S);
    ASSERT_EQ(studio.controller.project().cues().size(), 1u);
    EXPECT_EQ(studio.controller.project().cues()[0].startMs(), 3000);
    EXPECT_EQ(studio.controller.project().cues()[0].endMs(), 8000);
    // Delete removes the only cue, the one S just made; Ctrl+Z brings it back and Ctrl+K opens the
    // command palette.
    press(ShortcutKey::Delete);
    EXPECT_TRUE(studio.controller.project().cues().empty());
    press(ShortcutKey::Z, true);
    EXPECT_EQ(studio.controller.project().cues().size(), 1u);
    press(ShortcutKey::K, true);
    EXPECT_TRUE(studio.controller.isDialogOpen(StudioDialog::CommandPalette));
}

// Each file type opened gets its own notice; a file that fails to load raises an error and leaves
// the project, the undo history and the subtitle tracks as they were.
TEST(StudioOperations, OpeningFilesSaysWhatCameInAndBadFilesChangeNothing)
{
    Studio studio;
    // With no media length known, opening a document takes its metadata durationMs (90000) as the
    // controller's length.
    studio.fake->duration = 0; // no media yet: a document's length counts
    testsupport::TempDir dir;
    // Writes the bytes unchanged in binary mode and returns the full path as a QString for
    // openSingleFile.
    auto write = [&](const char *name, const std::string &text) {
        std::ofstream(dir.path() / name, std::ios::binary) << text;
        return QString::fromStdString((dir.path() / name).string());
    };
    const QString srt
        = write("Movie.en.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n2\n00:00:03,000 --> "
                                "00:00:04,000\nWorld\n");
    // A WebVTT header with no cues gives a warning and no track.
    const QString emptySrt = write("empty.vtt", "WEBVTT\n\n");
    const QString doc
        = write("cut.json", R"({"metadata":{"title":"Cut","durationMs":90000},"cues":[)"
                            R"({"id":"x","type":"skip","action":"skip","startMs":1,"endMs":2}]})");
    // "cues" is an object instead of an array, so parsing fails with an error.
    const QString broken = write("broken.json", R"({"metadata":{},"cues":{}})");

    studio.controller.openSingleFile(srt);
    studio.controller.openSingleFile(emptySrt);
    // Only the SRT with two cues makes a track; its label is the file name without its last
    // extension, "Movie.en".
    ASSERT_EQ(studio.controller.subtitleTracks().tracks.size(), 1u);
    EXPECT_EQ(studio.controller.subtitleTracks().tracks[0].label, "Movie.en");
    EXPECT_EQ(studio.controller.subtitles().size(), 2u);

    studio.controller.openSingleFile(doc);
    EXPECT_EQ(ids(studio.controller.project()), std::vector<std::string>{"x"});
    EXPECT_EQ(studio.controller.durationMs(), 90000);

    // Snapshot taken so the checks below can prove the two bad files changed neither the project
    // nor whether undo is possible.
    const model::Project before = studio.controller.project();
    const bool couldUndo = studio.controller.canUndo();
    studio.controller.openSingleFile(broken);
    // Appending "-missing.srt" to the path of a file just written gives a path to a file that does
    // not exist; it is reported as a subtitle parse failure.
    studio.controller.openSingleFile(write("gone.srt", "") + "-missing.srt");
    EXPECT_EQ(studio.controller.project(), before);
    EXPECT_EQ(studio.controller.canUndo(), couldUndo);
    EXPECT_EQ(studio.controller.subtitleTracks().tracks.size(), 1u);
    EXPECT_TRUE(studio.fake->opened.empty());

    // Opening a video sends its path to playback, takes the project title from the file name
    // without its extension and keeps the file name as the source, while the loaded cues stay.
    studio.controller.openSingleFile(QStringLiteral("/films/Clip.final.mkv"));
    EXPECT_EQ(studio.fake->opened, std::vector<std::string>{"/films/Clip.final.mkv"});
    EXPECT_EQ(studio.controller.project().title(), "Clip.final");
    EXPECT_EQ(studio.controller.project().sourceFile(), "Clip.final.mkv");
    EXPECT_EQ(ids(studio.controller.project()), std::vector<std::string>{"x"}) << "the cues stay";

    EXPECT_EQ(studio.notices.texts(),
              (std::vector<std::string>{"success: Loaded 2 subtitles from Movie.en.srt",
                                        "warning: No subtitles found in empty.vtt",
                                        "success: Loaded 1 censor rules from cut.json",
                                        "error: Failed to parse censor JSON broken.json",
                                        "error: Failed to parse subtitle file gone.srt-missing.srt",
                                        "success: Loaded media: Clip.final.mkv"}));
}

// Subtitle text in a single-byte legacy encoding is decoded to the right characters, while input
// with NUL bytes is refused as not text, and files that yield no cues give a warning; no failed
// file adds a track.
TEST(StudioOperations, SubtitleFilesInLegacyEncodingsLoadAndBinaryOnesMakeNoTrack)
{
    Studio studio;
    testsupport::TempDir dir;
    auto write = [&](const char *name, const std::string &bytes) {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
        return QString::fromStdString((dir.path() / name).string());
    };
    // "Fenêtre" and "déjà" in Windows-1252: é, ê and à are single bytes, not UTF-8.
    studio.controller.openSingleFile(
        write("old.srt", "1\n00:00:01,000 --> 00:00:02,000\nFen\xEAtre ouverte, c'est d\xE9j\xE0 "
                         "l'\xE9t\xE9 \xE0 la maison.\n"));
    ASSERT_EQ(studio.controller.subtitles().size(), 1u);
    EXPECT_EQ(studio.controller.subtitles()[0].text.toStdString(),
              "Fenêtre ouverte, c'est déjà l'été à la maison.");
    // The length 8 is passed so the embedded NUL bytes stay in the string; the file is refused as
    // not text and the track count stays at one.
    studio.controller.openSingleFile(write("archive.srt", std::string("PK\x03\x04\0\0\x14\0", 8)));
    EXPECT_EQ(studio.controller.subtitleTracks().tracks.size(), 1u);
    EXPECT_EQ(studio.notices.texts().back(), "error: archive.srt is not a text file");

    // A NUL inside otherwise readable text, one 50 MB line, nothing at all: named, and no track.
    studio.controller.openSingleFile(
        write("nul.srt", std::string("1\n00:00:01,000 --> 00:00:02,000\nHi\0there\n", 41)));
    EXPECT_EQ(studio.notices.texts().back(), "error: nul.srt is not a text file");
    // 50u << 20 is 52,428,800 bytes of 'a' with no newline: with no NUL it still counts as text
    // and only yields no subtitles, so it gives a warning, not an error.
    studio.controller.openSingleFile(write("long.srt", std::string(50u << 20, 'a')));
    EXPECT_EQ(studio.notices.texts().back(), "warning: No subtitles found in long.srt");
    studio.controller.openSingleFile(write("none.srt", ""));
    EXPECT_EQ(studio.notices.texts().back(), "warning: No subtitles found in none.srt");
    // The first file's track and its decoded text are untouched by the four failed loads.
    EXPECT_EQ(studio.controller.subtitleTracks().tracks.size(), 1u);
    EXPECT_EQ(studio.controller.subtitles()[0].text.toStdString(),
              "Fenêtre ouverte, c'est déjà l'été à la maison.");
}

// Track labels in track order, with " *" marking the active track, so order and active state are
// checked in one comparison.
std::vector<std::string> labels(const StudioController &controller)
{
    std::vector<std::string> out;
    for (const subtitles::SubtitleTrack &track : controller.subtitleTracks().tracks)
        out.push_back(track.label + (track.isActive ? " *" : ""));
    return out;
}

// Two SRT cues, 1000–2000 ms "Hello" and 3000–4000 ms "World".
const std::string kTwoLines
    = "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\nWorld\n";

// A dropped folder opens only the larger of its two videos (4000 bytes against 100), takes the
// subtitles and the censor file that match its name, and counts the subtitles belonging to the
// other video or sitting beside it in the notice about excluded files.
TEST(StudioOperations, AFolderOpensItsLargestVideoWithItsSubtitlesAndSidecar)
{
    Studio studio;
    testsupport::TempDir dir;
    const std::string film = "Inception.2010.1080p.BluRay.x264";
    dir.write(film + ".mkv", std::string(4000, 'v'));
    dir.write("Other.Film.2001.mp4", std::string(100, 'v'));
    dir.write(film + ".fr.srt", kTwoLines);
    dir.write(film + ".en.srt", kTwoLines);
    dir.write(film + ".de.srt", "not subtitles at all"); // matched, yields nothing: dropped silently
    dir.write("Other.Film.2001.srt", kTwoLines);         // the other video's
    dir.write("Subs/Spanish.srt", kTwoLines);            // with another video there, no match
    dir.write("notes.json", "{}");
    dir.write(film + ".censor.json", R"({"metadata":{"title":"I","durationMs":0},"cues":[)"
                                     R"({"id":"k","type":"skip","action":"skip","startMs":1,"endMs":2}]})");
    // Opened before the drop so that a track already exists; it stays in the list but is no longer
    // active once the folder's subtitles load.
    studio.controller.openSingleFile(QString::fromStdString(dir.write("Mine.srt", kTwoLines).string()));
    studio.notices.all.clear();

    // Dropped as a folder: the window hands over every file inside, sub-folders included.
    QStringList files;
    // Every regular file under the folder except Mine.srt, sorted so the drop order is the same on
    // every run.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file() && entry.path().filename() != "Mine.srt")
            files << QString::fromStdString(entry.path().string());
    files.sort();
    studio.controller.onDropFiles(files);

    EXPECT_EQ(studio.fake->opened, std::vector<std::string>{(dir.path() / (film + ".mkv")).string()});
    EXPECT_EQ(labels(studio.controller), (std::vector<std::string>{"Mine", "English *", "French"}))
        << "English first among equal scores, the earlier track kept but no longer active";
    // The matching censor file replaces the project, so its single cue "k" is all that remains.
    EXPECT_EQ(ids(studio.controller.project()), std::vector<std::string>{"k"});
    EXPECT_EQ(studio.notices.texts(),
              (std::vector<std::string>{"success: Loaded media: " + film + ".mkv",
                                        "success: Auto-detected 2 subtitles for movie: English, French",
                                        "info: Auto-loaded censor sidecar from " + film + ".censor.json",
                                        "info: Safely excluded 2 unrelated subtitles found in directory"}));
}

// With the only video at the top level, the subtitles under Subs are matched to it; both files are
// labelled English, and the first in the list becomes active.
TEST(StudioOperations, AMovieFolderFindsSubtitlesKeptInItsSubsFolder)
{
    Studio studio;
    testsupport::TempDir dir;
    dir.write("Film.mkv", "v");
    dir.write("Subs/English.srt", kTwoLines);
    dir.write("Subs/2_Eng.srt", kTwoLines);
    studio.dialogs.folder = QString::fromStdString(dir.path().string());
    studio.controller.onOpenMovieFolder();
    EXPECT_EQ(labels(studio.controller), (std::vector<std::string>{"English *", "English"}));
    EXPECT_EQ(studio.notices.texts().back(),
              "success: Auto-detected 2 subtitles for movie: English, English");

    // Without a video every file opens on its own.
    Studio alone;
    testsupport::TempDir loose;
    const QString srt = QString::fromStdString(loose.write("a.srt", kTwoLines).string());
    const QString doc
        = QString::fromStdString(loose.write("b.json", R"({"metadata":{},"cues":[]})").string());
    alone.controller.onDropFiles({srt, doc});
    EXPECT_EQ(alone.notices.texts(),
              (std::vector<std::string>{"success: Loaded 2 subtitles from a.srt",
                                        "success: Loaded 0 censor rules from b.json"}));
    EXPECT_TRUE(alone.fake->opened.empty());
}

// The track manager's operations return the message to show instead of posting a notice, and a
// failed import adds no track.
TEST(StudioOperations, TheTrackManagerSaysWhatEachActionDid)
{
    Studio studio;
    testsupport::TempDir dir;
    auto file = [&](const std::string &name, const std::string &bytes) {
        return QString::fromStdString(dir.write(name, bytes).string());
    };
    // Four bytes including a NUL are refused as not text, and a WebVTT header with no cues is
    // refused as having no valid lines.
    EXPECT_EQ(studio.controller.onImportSubtitleTrack(file("zip.srt", std::string("PK\0\x03", 4))),
              "zip.srt is not a text file");
    EXPECT_EQ(studio.controller.onImportSubtitleTrack(file("none.vtt", "WEBVTT\n")),
              "No valid subtitle lines found in file.");
    EXPECT_TRUE(studio.controller.subtitleTracks().tracks.empty());

    // "é" written as UTF-8, then read again as if the file were Windows-1252.
    const QString accented = file("Café.srt", "1\n00:00:01,000 --> 00:00:02,000\nCaf\xC3\xA9\n");
    EXPECT_EQ(studio.controller.onImportSubtitleTrack(accented), "Added track \"Café\" with 1 subtitles!");
    const subtitles::SubtitleTrack track = studio.controller.subtitleTracks().tracks[0];
    // The encoding is detected as UTF-8 and stored on the track, so rereading can change it later.
    EXPECT_EQ(track.encoding, "UTF-8");
    EXPECT_EQ(studio.controller.onRereadTrack(track.id, "WINDOWS-1252"),
              "Read \"Café\" again as WINDOWS-1252");
    // Read as WINDOWS-1252, the two UTF-8 bytes of the final letter become two characters, which
    // gives the text shown, and the track now records that encoding.
    EXPECT_EQ(studio.controller.subtitles()[0].text.toStdString(), "CafÃ©");
    EXPECT_EQ(studio.controller.subtitleTracks().tracks[0].encoding, "WINDOWS-1252");

    // The new empty track is named after its position ("Track 2", as the second track) and becomes
    // the active one.
    EXPECT_EQ(studio.controller.onNewEmptyTrack(), "Created new subtitle track: Track 2");
    const std::string second = *studio.controller.subtitleTracks().activeTrackId;
    // A name made only of spaces is refused with an empty result, while " Notes " with surrounding
    // spaces is accepted.
    EXPECT_FALSE(studio.controller.onRenameTrack(second, "   "));
    EXPECT_EQ(studio.controller.onRenameTrack(second, " Notes "), "Track renamed");
    // Once the second track is deleted, the first track is the only one and is active again.
    EXPECT_EQ(studio.controller.onDeleteTrack(second), "Deleted subtitle track");
    EXPECT_EQ(labels(studio.controller), std::vector<std::string>{"Café *"});
}

// Loading through the synchroniser creates a "Default Subtitles" track when there is none, and
// parses times the same way a manager import does.
TEST(StudioOperations, TheSynchroniserLoadsAFileIntoTheActiveTrackAsTheManagerWould)
{
    Studio studio;
    testsupport::TempDir dir;
    // WebVTT times without hours read the same through either door.
    const QString vtt
        = QString::fromStdString(dir.write("short.vtt", "WEBVTT\n\n01:02.500 --> 01:04.000\nHi\n").string());
    // The result is the message plus a flag saying whether anything was loaded.
    const auto [message, loaded] = studio.controller.onLoadSubtitlesIntoActive(vtt);
    EXPECT_EQ(message, "Imported 1 subtitle cues!");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(labels(studio.controller), std::vector<std::string>{"Default Subtitles *"});
    const subtitles::SubtitleList viaSync = studio.controller.subtitleTracks().activeSubtitles();
    studio.controller.onImportSubtitleTrack(vtt);
    const subtitles::SubtitleList viaManager = studio.controller.subtitleTracks().activeSubtitles();
    ASSERT_EQ(viaSync.size(), 1u);
    // "01:02.500" has no hours field: 1 minute plus 2.5 seconds gives 62500 ms.
    EXPECT_EQ(viaSync[0].startMs, 62500);
    EXPECT_EQ(viaSync[0].startMs, viaManager[0].startMs);
    EXPECT_EQ(viaSync[0].text, viaManager[0].text);
    EXPECT_EQ(studio.controller.onLoadSubtitlesIntoActive(vtt + "-gone").first,
              "Failed to parse subtitle file.");

    // Only the named fields change; fontFamily keeps its default "sans", and onResetStyle returns
    // the whole style to a default-constructed SubtitleStyle.
    studio.controller.onUpdateSubtitleStyle(
        {.fontSize = "xlarge", .backgroundColor = "transparent", .bold = true});
    EXPECT_EQ(studio.controller.settings().subtitleStyle.fontSize, "xlarge");
    EXPECT_EQ(studio.controller.settings().subtitleStyle.fontFamily, "sans") << "other fields stay";
    studio.controller.onResetStyle();
    EXPECT_EQ(studio.controller.settings().subtitleStyle, playback::SubtitleStyle{});
}

// Saving without a video from disk asks for a destination and writes the serialized project there
// without calling the host; after a disk video is opened, saving sends the same content to the
// host beside that video.
TEST(StudioOperations, SaveWritesTheCompanionBesideADiskVideoElseAskWhere)
{
    Studio studio;
    testsupport::TempDir dir;
    studio.dialogs.saveTo = QString::fromStdString((dir.path() / "out.censor.json").string());
    studio.controller.onAddQuickCue({"skip"});
    studio.notices.all.clear();

    studio.controller.onSave(); // nothing from disk yet: the save dialog
    EXPECT_TRUE(studio.hostCalls.empty());
    // The proposed name falls back to "untitled_project.censor.json" because no source file has
    // been opened yet.
    EXPECT_EQ(studio.dialogs.suggested, "untitled_project.censor.json");
    QFile saved(*studio.dialogs.saveTo);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file on disk must match serializeProject byte for byte.
    EXPECT_EQ(saved.readAll().toStdString(), model::serializeProject(studio.controller.project()));

    // Opening a disk video gives the project a video path, so later saves go to the host command
    // instead of the dialog.
    studio.controller.openSingleFile(QStringLiteral("/films/Clip.mkv"));
    studio.notices.all.clear();
    studio.controller.onSave();
    ASSERT_EQ(studio.hostCalls.size(), 1u);
    EXPECT_EQ(studio.hostCalls[0].first, "save_companion_sidecar");
    EXPECT_EQ(studio.hostCalls[0].second["videoPath"], "/films/Clip.mkv");
    EXPECT_EQ(studio.hostCalls[0].second["content"], model::serializeProject(studio.controller.project()));
    // From here the host fails, and the error notice includes the host's message after "Failed to
    // save sidecar: ".
    studio.hostFailure = "Permission denied";
    studio.controller.onSave();
    EXPECT_EQ(studio.notices.texts(),
              (std::vector<std::string>{"success: Saved companion sidecar to /films/Clip.censor.json",
                                        "error: Failed to save sidecar: Permission denied"}));
}

} // namespace

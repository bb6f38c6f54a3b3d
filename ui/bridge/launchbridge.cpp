/*
 * Connects the studio to the desktop host. Media paths arrive at launch or through the
 * open-media-file event, the host's load_media_info command turns them into a MediaInfo, and the
 * Hooks then load the video, any companion sidecar document and the companion subtitle tracks.
 * Before incoming media replaces the session, hasUnsavedWork compares the current document's
 * comparable text with m_baseline. When they differ, the media waits in m_pending until a conflict
 * handler saves, discards or cancels. m_baseline is reset after each load, opening and successful
 * save, and m_activeDiskVideoPath names the video whose companion is written.
 */
#include "ui/bridge/launchbridge.h"

#include "ui/model/document.h"
#include "ui/subtitles/core/srtformat.h"
#include "ui/subtitles/core/textencoding.h"

#include <algorithm>

namespace veilcast::bridge {

namespace {

// Gives paths one form for comparison: backslashes become slashes and letters become lower case,
// so C:\Clip.MP4 and c:/clip.mp4 compare equal.
std::string folded(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
}

// Returns the part after the last slash or backslash. It returns the whole path when there is no
// separator, and an empty string when the path ends in one.
std::string fileNameOf(const std::string &path)
{
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The test ignores case, so clip.VTT also counts.
bool endsWithVtt(const std::string &name)
{
    return folded(name).ends_with(".vtt");
}

} // namespace

// Works on a copy, so the caller's document keeps its durationMs. With that key erased, two
// documents that differ only in measured length give the same text.
std::string comparableText(const model::Project &project)
{
    model::Project copy = project;
    model::Json metadata = copy.metadata();
    metadata.erase("durationMs");
    copy.setMember("metadata", std::move(metadata));
    return model::serializeProject(copy);
}

Result<MediaInfo> mediaInfoFromJson(const Json &json)
{
    if (!json.is_object())
        return fail("the host's media description is not an object");
    MediaInfo info;
    info.videoPath = model::stringOr(json, "video_path");
    info.filename = model::stringOr(json, "filename");
    info.title = model::stringOr(json, "title");
    // Negative sizes are clamped to 0 before the cast, because converting a negative double to an
    // unsigned integer is undefined.
    info.fileSize = static_cast<std::uint64_t>(std::max(0.0, model::numberOr(json, "file_size", 0)));
    auto isCensorJson = json.find("is_censor_json");
    // Only a real JSON true sets the flag. A string "true" or a number leaves it false.
    info.isCensorJson = isCensorJson != json.end() && isCensorJson->is_boolean() && isCensorJson->get<bool>();
    info.companionSidecarJson = model::stringAt(json, "companion_sidecar_json");
    // When the value is not an array, the media gets no companion subtitles. Entries that are not
    // objects are skipped.
    if (auto it = json.find("companion_subtitles"); it != json.end() && it->is_array())
        for (const Json &entry : *it)
            if (entry.is_object())
                info.companionSubtitles.push_back(
                    {model::stringOr(entry, "filename"), model::stringOr(entry, "content")});
    // The path is checked last, so a description without video_path fails even when every other
    // field was read.
    if (info.videoPath.empty())
        return fail("the host's media description names no file");
    return info;
}

LaunchBridge::LaunchBridge(HostChannel *host, Hooks hooks)
    : m_host(host)
    , m_hooks(std::move(hooks))
{}

LaunchBridge::~LaunchBridge()
{
    // The listener's lambda captures this, so it must be removed before the bridge is destroyed.
    if (m_host && m_listenId)
        m_host->unlisten(m_listenId);
}

bool LaunchBridge::start()
{
    if (!m_host)
        return false;
    // Launch media is applied directly and bypasses the unsaved-work question.
    std::optional<MediaInfo> launch = queryLaunchMedia();
    if (launch)
        applyMediaInfo(*launch);
    // The m_listenId check keeps a second start from registering a second listener. Payloads other
    // than a non-empty string are ignored.
    if (!m_listenId)
        m_listenId = m_host->listen(kOpenMediaFileEvent, [this](const Json &payload) {
            if (payload.is_string() && !payload.get<std::string>().empty())
                openExternalVideoPath(payload.get<std::string>());
        });
    return launch.has_value();
}

std::optional<MediaInfo> LaunchBridge::queryLaunchMedia()
{
    if (!m_host)
        return std::nullopt;
    Result<Json> path = m_host->invoke("get_launch_media_path");
    if (!path) {
        m_hooks.log("[externalMediaLauncher] Could not query initial launch media: " + path.error());
        return std::nullopt;
    }
    // A non-string answer means there is no launch media. It returns nothing without logging.
    if (!path->is_string())
        return std::nullopt;
    Result<MediaInfo> info = loadMediaByPath(path->get<std::string>());
    if (!info) {
        m_hooks.log("[externalMediaLauncher] Could not query initial launch media: " + info.error());
        return std::nullopt;
    }
    return std::move(info).value();
}

Result<MediaInfo> LaunchBridge::loadMediaByPath(const std::string &path)
{
    if (!m_host)
        return fail("Desktop runtime required to load files by path");
    Result<Json> answer = m_host->invoke("load_media_info", Json{{"videoPath", path}});
    if (!answer)
        return fail(answer.error());
    return mediaInfoFromJson(*answer);
}

Result<std::string> LaunchBridge::writeCompanionSidecar(const std::string &videoPath, const std::string &text)
{
    if (!m_host)
        return fail("Desktop runtime required to write to filesystem");
    Result<Json> answer
        = m_host->invoke("save_companion_sidecar", Json{{"videoPath", videoPath}, {"content", text}});
    if (!answer)
        return fail(answer.error());
    // When the host answers with a string, that is the path it reports as written. Any other
    // answer falls back to the video path, which the success toast then shows.
    return answer->is_string() ? answer->get<std::string>() : videoPath;
}

void LaunchBridge::baselineAfterOpening(const std::string &title, const std::string &filename)
{
    // The Project keeps its cues when media is opened; those were never saved for this video.
    const model::Project now = m_hooks.currentProject();
    // If cues survived from before the opening, the baseline is a fresh project for this media, so
    // those cues count as unsaved. With no cues, the current document itself is the baseline.
    m_baseline
        = now.cues().empty() ? comparableText(now) : comparableText(model::freshProject(title, filename));
}

void LaunchBridge::applyMediaInfo(const MediaInfo &info)
{
    // Recorded first, so later saves, companionTarget and the already-active check refer to this
    // video.
    m_activeDiskVideoPath = info.videoPath;
    m_hooks.onMediaLoaded(info);
    bool loadedDocument = false;
    if (info.companionSidecarJson) {
        Result<model::Project> parsed = model::parseProject(*info.companionSidecarJson);
        if (parsed) {
            const std::size_t count = parsed->cues().size();
            // The baseline is the parsed sidecar itself, so the freshly loaded document counts as
            // saved.
            m_baseline = comparableText(*parsed);
            m_hooks.onSidecarLoaded(std::move(parsed).value());
            m_hooks.showToast(
                "Auto-loaded companion sidecar with " + std::to_string(count) + " censor filters", "success");
            loadedDocument = true;
        } else {
            m_hooks.log("Failed to parse companion censor sidecar: " + parsed.error());
            m_hooks.showToast("Failed to parse companion censor sidecar", "warning");
        }
    }
    // A missing or unparsable sidecar falls back to the baseline used when plain media is opened.
    if (!loadedDocument)
        baselineAfterOpening(info.title, info.filename);

    std::vector<subtitles::SubtitleTrack> tracks;
    // All tracks opened together share one clock reading and differ by index. For example, a
    // reading of 5000 gives track-disk-5000-0 and track-disk-5000-1.
    const std::int64_t now = m_hooks.clock();
    for (std::size_t i = 0; i < info.companionSubtitles.size(); ++i) {
        const MediaInfo::SubtitleFile &file = info.companionSubtitles[i];
        // The reader by the name's ending, after the same encoding detection as a chosen file.
        Result<subtitles::DecodedText> text = subtitles::decodeSubtitleText(file.content, file.filename);
        // The parser picks its reader from the name's ending, so it gets a placeholder name with
        // the right extension. Any name not ending in .vtt is read as SRT.
        const std::string name = endsWithVtt(file.filename) ? "x.vtt" : "x.srt";
        subtitles::SubtitleList lines
            = text ? subtitles::parseSubtitleFile(name, text->utf8) : subtitles::SubtitleList{};
        // Files that fail to decode or yield no lines are skipped. The index still advances, so
        // ids can have gaps, and when the first file is skipped no track carries true in its last
        // field.
        if (lines.empty())
            continue;
        tracks.push_back({"track-disk-" + std::to_string(now) + "-" + std::to_string(i),
                          subtitles::fileNameWithoutExtension(file.filename), std::move(lines), i == 0});
    }
    if (!tracks.empty()) {
        const std::size_t count = tracks.size();
        m_hooks.onSubtitlesLoaded(std::move(tracks));
        m_hooks.showToast("Attached " + std::to_string(count) + " companion subtitle tracks from folder",
                          "info");
    }
    m_hooks.showToast("Opened video: " + info.filename, "success");
}

LaunchBridge::Outcome LaunchBridge::openExternalVideoPath(const std::string &path)
{
    // Paths that are equal after folding count as the same video. An empty path never matches, so
    // it goes on to the host, whose error is reported.
    if (!path.empty() && folded(path) == folded(m_activeDiskVideoPath)) {
        m_hooks.showToast("This video is already active in Veilcast Studio", "info");
        return Outcome::AlreadyActive;
    }
    Result<MediaInfo> info = loadMediaByPath(path);
    if (!info) {
        m_hooks.log("[useExternalMediaLauncher] Failed to load media from path: " + info.error());
        m_hooks.showToast("Failed to load video file: " + info.error(), "error");
        return Outcome::Failed;
    }
    // The media is loaded before the question is asked, so only media that loaded successfully is
    // ever left waiting.
    if (hasUnsavedWork()) {
        setConflict(std::move(info).value());
        return Outcome::Pending;
    }
    applyMediaInfo(*info);
    return Outcome::Opened;
}

bool LaunchBridge::saveCompanionSidecarToDisk(const model::Project &project)
{
    if (m_activeDiskVideoPath.empty()) {
        m_hooks.showToast("No disk video file associated with current session", "warning");
        return false;
    }
    const std::string text = model::serializeProject(project);
    Result<std::string> saved = writeCompanionSidecar(m_activeDiskVideoPath, text);
    if (!saved) {
        m_hooks.log("[useExternalMediaLauncher] Failed to save companion sidecar: " + saved.error());
        m_hooks.showToast("Failed to save sidecar: " + saved.error(), "error");
        return false;
    }
    // The baseline moves only after a successful write, so a failed save leaves the work counted
    // as unsaved.
    m_baseline = comparableText(project);
    m_hooks.showToast("Saved companion sidecar to " + *saved, "success");
    return true;
}

bool LaunchBridge::handleConflictSaveAndProceed()
{
    // With nothing pending, the question is just closed and success is reported without saving.
    if (!m_pending) {
        setConflict(std::nullopt);
        return true;
    }
    // A failed save returns false and leaves m_pending untouched, so the question stays open.
    if (!saveCompanionSidecarToDisk(m_hooks.currentProject()))
        return false;
    handleConflictDiscardAndProceed();
    return true;
}

void LaunchBridge::handleConflictDiscardAndProceed()
{
    // Taken out before setConflict clears m_pending, so the media can still be applied after the
    // question closes.
    std::optional<MediaInfo> pending = std::move(m_pending);
    setConflict(std::nullopt);
    if (pending)
        applyMediaInfo(*pending);
}

void LaunchBridge::handleConflictCancel()
{
    setConflict(std::nullopt);
    m_hooks.showToast("Retained current project session", "info");
}

void LaunchBridge::setConflict(std::optional<MediaInfo> pending)
{
    m_pending = std::move(pending);
    const bool open = m_pending.has_value();
    // Clearing a question that is already closed notifies nothing. Setting new pending media while
    // the question is open still notifies, so the question can show the newer file.
    if (open == m_conflictOpen && !open)
        return;
    m_conflictOpen = open;
    if (m_hooks.onConflictChanged)
        m_hooks.onConflictChanged();
}

bool LaunchBridge::hasUnsavedWork() const
{
    const model::Project project = m_hooks.currentProject();
    // A document with neither cues nor a source file never counts as unsaved, whatever the
    // baseline.
    if (project.cues().empty() && project.sourceFile().empty())
        return false;
    return comparableText(project) != m_baseline;
}

void LaunchBridge::noteMediaOpenedElsewhere(const std::string &diskPath, const std::string &title,
                                            const std::string &filename)
{
    m_activeDiskVideoPath = diskPath;
    baselineAfterOpening(title, filename);
}

std::optional<std::string> LaunchBridge::companionTarget(const model::Project &project) const
{
    // The project's source file must equal the disk path's last part exactly. Unlike the
    // already-active check, there is no case or separator folding here.
    if (m_activeDiskVideoPath.empty() || project.sourceFile() != fileNameOf(m_activeDiskVideoPath))
        return std::nullopt;
    return m_activeDiskVideoPath;
}

std::string LaunchBridge::conflictIncomingFilename() const
{
    return m_pending ? m_pending->filename : std::string();
}

std::string LaunchBridge::conflictCurrentFilename() const
{
    const model::Project project = m_hooks.currentProject();
    // Uses the title when the project names no source file.
    return project.sourceFile().empty() ? project.title() : project.sourceFile();
}

std::size_t LaunchBridge::conflictUnsavedCuesCount() const
{
    return m_hooks.currentProject().cues().size();
}

} // namespace veilcast::bridge

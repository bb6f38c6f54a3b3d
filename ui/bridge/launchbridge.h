#pragma once

#include "ui/bridge/hostchannel.h"
#include "ui/model/project.h"
#include "ui/model/result.h"
#include "ui/subtitles/core/subtitletracks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veilcast::bridge {

// The host's description of a media file (its `load_media_info` answer).
struct MediaInfo
{
    std::string videoPath;
    std::string filename;
    std::string title;
    std::uint64_t fileSize = 0;
    bool isCensorJson = false;
    std::optional<std::string> companionSidecarJson;
    struct SubtitleFile
    {
        std::string filename;
        std::string content;
    };
    std::vector<SubtitleFile> companionSubtitles;
};

Result<MediaInfo> mediaInfoFromJson(const Json &json);

// The studio's side of the host: media handed over at launch or by a second start, the video on
// disk whose companion document Ctrl+S writes, and the question before unsaved work is replaced.
//
// Unsaved work is judged against a baseline text, the document as last loaded or saved. The
// media's length, which the player measures after opening, is left out of both sides: it is not
// the user's edit, and counting it would ask about work nobody did.
class LaunchBridge
{
public:
    struct Hooks
    {
        std::function<model::Project()> currentProject;
        // The controller makes the file the playing media (title and source file from the info).
        std::function<void(const MediaInfo &info)> onMediaLoaded;
        std::function<void(model::Project project)> onSidecarLoaded;
        std::function<void(std::vector<subtitles::SubtitleTrack> tracks)> onSubtitlesLoaded;
        std::function<void(const std::string &message, const std::string &type)> showToast;
        std::function<void(const std::string &line)> log;
        std::function<std::int64_t()> clock;
        // The unsaved-work question opened or closed.
        std::function<void()> onConflictChanged;
    };

    // `host` null: not on the desktop; the host operations fail with their messages.
    LaunchBridge(HostChannel *host, Hooks hooks);
    ~LaunchBridge();
    LaunchBridge(const LaunchBridge &) = delete;
    LaunchBridge &operator=(const LaunchBridge &) = delete;

    bool isDesktop() const { return m_host != nullptr; }

    // Start-up: applies the launch media (without the unsaved-work question) and listens for
    // "open-media-file". True when launch media was opened.
    bool start();

    std::optional<MediaInfo> queryLaunchMedia();
    Result<MediaInfo> loadMediaByPath(const std::string &path);
    Result<std::string> writeCompanionSidecar(const std::string &videoPath, const std::string &text);

    void applyMediaInfo(const MediaInfo &info);
    enum class Outcome { Opened, AlreadyActive, Pending, Failed };
    Outcome openExternalVideoPath(const std::string &path);
    // Writes the companion of the active disk video; false (with its toast) when it could not.
    bool saveCompanionSidecarToDisk(const model::Project &project);

    // The answers to the unsaved-work question. A save that fails keeps the question open and
    // the session as it is, so the cues are never thrown away by a failed save.
    bool handleConflictSaveAndProceed();
    void handleConflictDiscardAndProceed();
    void handleConflictCancel();

    bool hasUnsavedWork() const;

    // Media opened by another route: the chooser, a drop or a restored draft (`diskPath` the
    // file) or the demo (empty: no disk video any more). The baseline follows as after opening
    // media without a companion.
    void noteMediaOpenedElsewhere(const std::string &diskPath, const std::string &title,
                                  const std::string &filename);

    // The video whose companion the Project may be written to: the active disk video, and only
    // while the Project still names it as its source.
    std::optional<std::string> companionTarget(const model::Project &project) const;

    const std::string &activeDiskVideoPath() const { return m_activeDiskVideoPath; }
    bool isConflictModalOpen() const { return m_conflictOpen; }
    std::string conflictIncomingFilename() const;
    std::string conflictCurrentFilename() const;
    std::size_t conflictUnsavedCuesCount() const;

private:
    void setConflict(std::optional<MediaInfo> pending);
    void baselineAfterOpening(const std::string &title, const std::string &filename);

    HostChannel *m_host; // not owned
    Hooks m_hooks;
    int m_listenId = 0;
    std::string m_activeDiskVideoPath;
    std::string m_baseline; // comparable text of the document that counts as saved
    std::optional<MediaInfo> m_pending;
    bool m_conflictOpen = false;
};

// The document text without the measured length, as the unsaved-work test compares it.
std::string comparableText(const model::Project &project);

} // namespace veilcast::bridge

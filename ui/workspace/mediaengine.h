#pragma once

#include "ui/assist/engine/regiontracking.h"
#include "ui/model/result.h"
#include "ui/playback/engine/framesurface.h"
#include "ui/render/engine/renderer.h"
#include "ui/timeline/core/livewaveform.h"
#include "ui/workspace/playbackport.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace veilcast::workspace {

// Pictures of the opened media at other times than the playing one (the hover previews), from a
// decoder of their own. Owner thread only; the wake callback may run on any thread.
class FramePreviews
{
public:
    virtual ~FramePreviews() = default;
    // Replaces the source (an empty path removes it).
    virtual void setSource(const std::string &path) = 0;
    virtual void setWakeCallback(std::function<void()> wake) = 0;
    virtual void processEvents() = 0;
    virtual void requestFrame(double seconds, std::shared_ptr<media::FrameSurface> surface,
                              std::function<void()> onDrawn)
        = 0;
};

// Decodes the waveform of one media file at a time in the background; a new start cancels the
// decode before it.
class WaveformDecoding
{
public:
    virtual ~WaveformDecoding() = default;
    virtual std::shared_ptr<const timeline::LiveWaveform> start(const std::string &path) = 0;
    virtual void cancel() = 0;
};

// What the media libraries report about themselves and a media file, for the about view.
struct MediaDiagnostics
{
    QString ffmpegVersion;
    QString sdlVersion;
    QString audioDriver;
    QString videoDecoder;
    QString audioDecoder;
};

// Everything of the studio that needs the media libraries (FFmpeg, SDL, the demo encoder). The
// studio builds its window without them and is handed an engine once they are loaded, so the
// window shows before the libraries have been read from disk.
class MediaEngine
{
public:
    virtual ~MediaEngine() = default;
    virtual std::unique_ptr<PlaybackPort> makePlayback() = 0;
    virtual std::unique_ptr<FramePreviews> makeFramePreviews() = 0;
    virtual std::unique_ptr<WaveformDecoding> makeWaveformDecoding() = 0;
    // Writes the demo video to `path`; `cancel` may stop it early. Any thread.
    virtual Status writeDemoVideo(const std::string &path, double seconds, const std::atomic<bool> *cancel)
        = 0;
    virtual render::RenderFunction renderFunction() = 0;
    // The share of an assistant's run done (0..1), heard now and then on the running thread.
    using Progress = std::function<void(double)>;
    // The film's hard cuts (milliseconds), scanned at the lowest thread priority so playback
    // keeps its core. Any thread.
    virtual Result<std::vector<double>> scanShotCuts(const std::string &path, std::stop_token stop,
                                                     Progress progress)
        = 0;
    // Follows a region (normalised to the frame) from `atMs` to `toMs`. Any thread.
    virtual Result<assist::TrackResult> trackRegion(const std::string &path, const model::MaskBox &box,
                                                    double atMs, double toMs, std::stop_token stop,
                                                    Progress progress)
        = 0;
    // `mediaPath` (may be empty) is probed for the decoders it uses.
    virtual MediaDiagnostics diagnose(const QString &mediaPath) = 0;
};

} // namespace veilcast::workspace

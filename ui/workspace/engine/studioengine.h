#pragma once

#include "ui/workspace/mediaengine.h"

namespace veilcast::workspace {

// The media engine over FFmpeg, SDL and the demo encoder. Linked into the tests and tools that
// need it directly, and into the module the studio loads after its first paint.
class StudioEngine : public MediaEngine
{
public:
    std::unique_ptr<PlaybackPort> makePlayback() override;
    std::unique_ptr<FramePreviews> makeFramePreviews() override;
    std::unique_ptr<WaveformDecoding> makeWaveformDecoding() override;
    Status writeDemoVideo(const std::string &path, double seconds, const std::atomic<bool> *cancel) override;
    render::RenderFunction renderFunction() override;
    Result<std::vector<double>> scanShotCuts(const std::string &path, std::stop_token stop,
                                             Progress progress) override;
    Result<assist::TrackResult> trackRegion(const std::string &path, const model::MaskBox &box, double atMs,
                                            double toMs, std::stop_token stop, Progress progress) override;
    MediaDiagnostics diagnose(const QString &mediaPath) override;
};

} // namespace veilcast::workspace

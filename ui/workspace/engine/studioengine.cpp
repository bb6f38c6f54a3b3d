/*
 * Implements the media engine by forwarding each factory and task to the playback, preview,
 * waveform, demo, render and assist code, wrapping the preview and waveform workers in small
 * adapters that fit the engine's interfaces. The diagnostics path asks FFmpeg and SDL for their
 * versions and the running audio driver, then opens a media file the way the player does to name
 * the decoders it would use. Each method returns a new object or a result and keeps no state in
 * the engine between calls.
 */
#include "ui/workspace/engine/studioengine.h"

#include "ui/assist/engine/cutscan.h"
#include "ui/assist/engine/threadpriority.h"
#include "ui/playback/audio/waveformdecoder.h"
#include "ui/playback/demo/demovideo.h"
#include "ui/playback/engine/framerequester.h"
#include "ui/playback/engine/mediafile.h"
#include "ui/workspace/sessionplayback.h"

#include <SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace veilcast::workspace {

namespace {

// Adapts a frame requester to the previews interface; every call is forwarded unchanged, and the
// requester is owned by value, so it lives and dies with the returned object.
class RequesterPreviews : public FramePreviews
{
public:
    void setSource(const std::string &path) override { m_requester.setSource(path); }
    void setWakeCallback(std::function<void()> wake) override
    {
        m_requester.setWakeCallback(std::move(wake));
    }
    void processEvents() override { m_requester.processEvents(); }
    void requestFrame(double seconds, std::shared_ptr<media::FrameSurface> surface,
                      std::function<void()> onDrawn) override
    {
        m_requester.requestFrame(seconds, std::move(surface), std::move(onDrawn));
    }

private:
    media::FrameRequester m_requester;
};

// Adapts the live waveform worker to the decoding interface; start and cancel go straight to the
// one worker this object owns.
class LiveWaveformDecoding : public WaveformDecoding
{
public:
    std::shared_ptr<const timeline::LiveWaveform> start(const std::string &path) override
    {
        return m_worker.start(path);
    }
    void cancel() override { m_worker.cancel(); }

private:
    media::LiveWaveformWorker m_worker;
};

// Unpacks a version number whose major part sits above bit 16, minor in bits 8 to 15 and micro in
// the low byte; for example 66051 (1 << 16 | 2 << 8 | 3) gives "1.2.3".
QString versionText(unsigned version)
{
    return QStringLiteral("%1.%2.%3").arg(version >> 16).arg((version >> 8) & 0xff).arg(version & 0xff);
}

// The decoder FFmpeg picks for the best stream of a kind, as the player opens it.
QString decoderFor(AVFormatContext *format, AVMediaType type)
{
    const AVCodec *decoder = nullptr;
    // Searches every stream of the given type, with no related stream, and fills `decoder` with
    // the decoder FFmpeg would open; a negative index means no stream of that type or an error,
    // both shown as "none".
    const int index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (index < 0)
        return QStringLiteral("none");
    const char *codec = avcodec_get_name(format->streams[index]->codecpar->codec_id);
    // A stream was found but FFmpeg has no decoder for its codec, so only the codec name can be
    // reported.
    if (!decoder)
        return QStringLiteral("%1 (no decoder)").arg(QString::fromUtf8(codec));
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(decoder->name), QString::fromUtf8(codec));
}

} // namespace

std::unique_ptr<PlaybackPort> StudioEngine::makePlayback()
{
    return std::make_unique<SessionPlayback>();
}

std::unique_ptr<FramePreviews> StudioEngine::makeFramePreviews()
{
    return std::make_unique<RequesterPreviews>();
}

std::unique_ptr<WaveformDecoding> StudioEngine::makeWaveformDecoding()
{
    return std::make_unique<LiveWaveformDecoding>();
}

Status StudioEngine::writeDemoVideo(const std::string &path, double seconds, const std::atomic<bool> *cancel)
{
    return demo::generateDemoVideo(path, seconds, {}, cancel);
}

render::RenderFunction StudioEngine::renderFunction()
{
    // The lambda captures nothing, so it holds no reference to this engine object.
    return [](const render::RenderRequest &request, const model::CensorPlan &plan,
              const render::RenderHooks &hooks) {
        return render::renderCensored(request, plan, hooks);
    };
}

Result<std::vector<double>> StudioEngine::scanShotCuts(const std::string &path, std::stop_token stop,
                                                       Progress progress)
{
    // The lowering applies to the thread that calls this method, before the scan starts, so the
    // whole scan runs at the lower priority.
    assist::lowerThisThreadsPriority();
    assist::CutScanOptions options;
    options.progress = std::move(progress);
    return assist::scanCuts(path, std::move(stop), options);
}

Result<assist::TrackResult> StudioEngine::trackRegion(const std::string &path, const model::MaskBox &box,
                                                      double atMs, double toMs, std::stop_token stop,
                                                      Progress progress)
{
    assist::TrackOptions options;
    options.progress = std::move(progress);
    return assist::trackNormalisedRegion(path, box, atMs, toMs, std::move(stop), options);
}

MediaDiagnostics StudioEngine::diagnose(const QString &mediaPath)
{
    MediaDiagnostics d;
    d.ffmpegVersion = QStringLiteral("libavformat %1, libavcodec %2, libavutil %3")
                          .arg(versionText(avformat_version()), versionText(avcodec_version()),
                               versionText(avutil_version()));
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    d.sdlVersion = QStringLiteral("%1.%2.%3").arg(sdl.major).arg(sdl.minor).arg(sdl.patch);
    // SDL returns no name when its audio has not been initialised, which is shown as "not
    // started".
    const char *driver = SDL_GetCurrentAudioDriver();
    d.audioDriver = driver ? QString::fromUtf8(driver) : QStringLiteral("not started");
    d.videoDecoder = d.audioDecoder = QStringLiteral("none");
    if (!mediaPath.isEmpty()) {
        // Opened as the player opens it: a local file only, read whatever its name looks like.
        auto opened = media::openContainer(mediaPath.toStdString(), nullptr);
        // A failed open leaves the variant holding something other than a format context, and both
        // decoders then stay "none".
        if (auto *format = std::get_if<media::FormatContextPtr>(&opened)) {
            d.videoDecoder = decoderFor(format->get(), AVMEDIA_TYPE_VIDEO);
            d.audioDecoder = decoderFor(format->get(), AVMEDIA_TYPE_AUDIO);
        }
    }
    return d;
}

} // namespace veilcast::workspace

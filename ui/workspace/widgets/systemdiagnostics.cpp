#include "ui/workspace/widgets/systemdiagnostics.h"

#include "ui/playback/engine/mediafile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

#include <SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace veilcast::workspace {

namespace {

QString versionText(unsigned version)
{
    return QStringLiteral("%1.%2.%3").arg(version >> 16).arg((version >> 8) & 0xff).arg(version & 0xff);
}

// The decoder FFmpeg picks for the best stream of a kind, as the player opens it.
QString decoderFor(AVFormatContext *format, AVMediaType type)
{
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (index < 0)
        return QStringLiteral("none");
    const char *codec = avcodec_get_name(format->streams[index]->codecpar->codec_id);
    if (!decoder)
        return QStringLiteral("%1 (no decoder)").arg(QString::fromUtf8(codec));
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(decoder->name), QString::fromUtf8(codec));
}

} // namespace

SystemDiagnostics readSystemDiagnostics(const QString &mediaPath)
{
    SystemDiagnostics d;
    d.qtVersion = QString::fromUtf8(qVersion());
    d.ffmpegVersion = QStringLiteral("libavformat %1, libavcodec %2, libavutil %3")
                          .arg(versionText(avformat_version()), versionText(avcodec_version()),
                               versionText(avutil_version()));
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    d.sdlVersion = QStringLiteral("%1.%2.%3").arg(sdl.major).arg(sdl.minor).arg(sdl.patch);
    const char *driver = SDL_GetCurrentAudioDriver();
    d.audioDriver = driver ? QString::fromUtf8(driver) : QStringLiteral("not started");
    d.platform = QSysInfo::prettyProductName();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        d.screenResolution = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    else
        d.screenResolution = QStringLiteral("Unknown");
    d.videoDecoder = d.audioDecoder = QStringLiteral("none");
    if (!mediaPath.isEmpty()) {
        // Opened as the player opens it: a local file only, read whatever its name looks like.
        auto opened = media::openContainer(mediaPath.toStdString(), nullptr);
        if (auto *format = std::get_if<media::FormatContextPtr>(&opened)) {
            d.videoDecoder = decoderFor(format->get(), AVMEDIA_TYPE_VIDEO);
            d.audioDecoder = decoderFor(format->get(), AVMEDIA_TYPE_AUDIO);
        }
    }
    return d;
}

} // namespace veilcast::workspace

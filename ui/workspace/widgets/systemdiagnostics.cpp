/*
 * Gathers the Qt version, the media engine's report for one file, the platform name and the
 * primary screen size into one SystemDiagnostics value. With no engine, the media fields get fixed
 * placeholder text instead.
 */
#include "ui/workspace/widgets/systemdiagnostics.h"

#include "ui/workspace/mediaengine.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace veilcast::workspace {

SystemDiagnostics readSystemDiagnostics(const QString &mediaPath, MediaEngine *engine)
{
    SystemDiagnostics d;
    d.qtVersion = QString::fromUtf8(qVersion());
    // A null engine is allowed; diagnose is then never called.
    if (engine) {
        MediaDiagnostics media = engine->diagnose(mediaPath);
        d.ffmpegVersion = media.ffmpegVersion;
        d.sdlVersion = media.sdlVersion;
        d.audioDriver = media.audioDriver;
        d.videoDecoder = media.videoDecoder;
        d.audioDecoder = media.audioDecoder;
    } else {
        d.ffmpegVersion = d.sdlVersion = QStringLiteral("not loaded yet");
        d.audioDriver = QStringLiteral("not started");
        d.videoDecoder = d.audioDecoder = QStringLiteral("none");
    }
    d.platform = QSysInfo::prettyProductName();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        d.screenResolution = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    else
        d.screenResolution = QStringLiteral("Unknown");
    return d;
}

} // namespace veilcast::workspace

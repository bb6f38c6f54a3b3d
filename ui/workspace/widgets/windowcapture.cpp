#include "ui/workspace/widgets/windowcapture.h"

#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/mainwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QThread>

#include <cmath>
#include <functional>

namespace veilcast::workspace {

namespace {

// Runs the event loop until the condition holds or the deadline passes.
bool waitFor(const std::function<bool()> &condition, const QElapsedTimer &clock, int timeoutMs)
{
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace

Status captureWindow(MainWindow &window, StudioController &controller, const CaptureRequest &request)
{
    QElapsedTimer clock;
    clock.start();
    window.setMinimumSize(1, 1);
    window.resize(request.width, request.height);
    window.show();
    controller.onSetMode(request.mode);

    const PlaybackPort &playback = controller.playback();
    if (request.awaitMedia
        && !waitFor([&] { return !controller.mediaSource().isEmpty(); }, clock, request.timeoutMs))
        return fail("The media was not ready in time");
    if (!controller.mediaSource().isEmpty()) {
        // Opened media starts by itself once it can play; wait for that, then hold it still.
        const bool opened
            = waitFor([&] { return playback.failure() || playback.isPlaying(); }, clock, request.timeoutMs);
        if (!opened)
            return fail("The media did not open in time");
        if (!playback.failure()) {
            if (playback.isPlaying())
                controller.onTogglePlay();
            controller.onSeekMs(request.atMs);
        }
        // Sound alone has no picture to wait for.
        if (!playback.failure() && playback.hasPicture()) {
            const double target = std::min(request.atMs, playback.durationMs()) / 1000;
            // The picture of the time: the first frame whose time is within a frame of it.
            const bool shown = waitFor(
                [&] {
                    auto frame = playback.currentFrame();
                    return frame && std::abs(frame->timeSeconds - target) < 0.1;
                },
                clock, request.timeoutMs);
            if (!shown)
                return fail("The picture at the requested time did not arrive in time");
        }
    }
    if (request.selectCueId)
        controller.onSelectCue(*request.selectCueId);
    controller.onSetMode(request.mode); // selecting outside studio mode would switch it
    // A few refreshes so every view has taken the final values.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(17);
    }
    // Written beside and renamed, so a failed capture never leaves half a picture.
    const QImage image = window.grab().toImage();
    QSaveFile file(request.output);
    if (image.isNull() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return fail("Could not write " + request.output.toStdString());
    return ok();
}

} // namespace veilcast::workspace

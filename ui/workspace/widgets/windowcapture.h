#pragma once

#include "ui/model/result.h"

#include <QString>

#include <optional>
#include <string>

namespace veilcast::workspace {

class MainWindow;
class StudioController;

struct CaptureRequest
{
    QString output;
    double atMs = 0;
    std::string mode = "movie";
    int width = 1366;
    int height = 840;
    std::optional<std::string> selectCueId;
    bool awaitMedia = false; // media (or the demo) is on its way: wait for it before anything else
    int timeoutMs = 60000;   // for the media to open and the picture at the time to arrive
};

// Shows the window at the requested size and mode, pauses at the time once the media can play,
// waits for the picture of that time, and saves one frame of the whole window as PNG.
Status captureWindow(MainWindow &window, StudioController &controller, const CaptureRequest &request);

} // namespace veilcast::workspace

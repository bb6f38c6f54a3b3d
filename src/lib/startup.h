#pragma once

#include "ui/model/result.h"

#include <optional>
#include <string>
#include <vector>

namespace veilcast::host {

// The one studio window.
struct WindowConfig
{
    std::string label = "main";
    std::string title;
    int width = 1366;
    int height = 840;
    int minWidth = 960;
    int minHeight = 600;
    bool centred = true;
};

struct HostConfig
{
    std::string productName;
    std::string version;
    std::string applicationId;
    WindowConfig window;
};

inline constexpr const char *kWorkerStackFailure = "unable to create thread with 8MiB stack";

// Builds the configuration on a worker thread with an 8 MiB stack and waits for it.
Result<HostConfig> build_config_on_worker();

// --capture: open the studio, render one frame of the whole window at a time and exit.
struct CaptureOptions
{
    std::string output; // the PNG to write
    double atMs = 0;
    std::string mode = "movie"; // "studio" or "movie"
    int width = 1366;           // the window's size
    int height = 840;
    std::optional<std::string> selectCueId;
};

// The studio's own options, taken out of the command line before the launch-argument scan so
// they are never mistaken for media.
struct StudioOptions
{
    bool help = false;
    bool version = false;
    std::optional<CaptureOptions> capture;
    std::string error;                   // a malformed option; the studio prints it and stops
    std::vector<std::string> launchArgs; // the program path first, then everything not consumed
};

StudioOptions take_studio_options(const std::vector<std::string> &argv);

std::string studio_usage();

} // namespace veilcast::host

#pragma once

#include "ui/model/result.h"

#include <atomic>
#include <functional>
#include <string>

namespace veilcast::demo {

// Writes the demo video (the test pattern with its captions and targets, 1280 x 720 at 30
// pictures a second, and the triangle tone) to `path`, encoded far faster than real time.
// `progress` hears the fraction done (0..1); `cancel` may stop the work early (then it fails
// with "Cancelled"). The container follows the file name's extension (Matroska when unknown).
// Needs a QGuiApplication for the fonts.
Status generateDemoVideo(const std::string &path, double lengthSeconds = 45,
                         const std::function<void(double)> &progress = {},
                         const std::atomic<bool> *cancel = nullptr);

} // namespace veilcast::demo

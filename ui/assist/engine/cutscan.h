#pragma once

#include "ui/model/result.h"

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace veilcast::assist {

struct CutScanOptions
{
    int threads = 1;
    // Hears the share of the film done (0..1) now and then, on the scanning thread.
    std::function<void(double)> progress;
};

// The times (milliseconds from the start) where the film's hard cuts begin a new shot, each within
// one picture of the true one, found from the decoded pictures at reduced size. Fails with
// kCancelled when stopped, and with a readable text when the file has no pictures or they cannot
// be decoded.
Result<std::vector<double>> scanCuts(const std::string &path, std::stop_token stop = {},
                                     const CutScanOptions &options = {});

} // namespace veilcast::assist

/*
 * Builds the host configuration from the identity constants on a thread created with a fixed stack
 * size, and splits the command line into the studio's own options and the arguments left for the
 * launch scan. take_studio_options walks argv once, keeps only the first error, and afterwards
 * checks how the capture options combine. parseTime and parseSize validate the values of --at and
 * --size.
 */
#include "src/lib/startup.h"

#include "ui/model/identity.h"

#include <pthread.h>

#include <cmath>
#include <cstdlib>

namespace veilcast::host {

namespace {

constexpr size_t kWorkerStack = 8 * 1024 * 1024;

HostConfig makeConfig()
{
    HostConfig config;
    config.productName = identity::kPackageName;
    config.version = identity::kVersion;
    config.applicationId = identity::kApplicationId;
    config.window.title = identity::kWindowTitle;
    return config;
}

// Runs on the worker and writes straight into the caller's HostConfig, which stays alive because
// the caller joins before returning it.
void *configWorker(void *out)
{
    *static_cast<HostConfig *>(out) = makeConfig();
    return nullptr;
}

} // namespace

Result<HostConfig> build_config_on_worker()
{
    HostConfig config;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return fail(kWorkerStackFailure);
    pthread_t worker;
    // When setting the stack size fails, pthread_create is skipped, so the worker is neither
    // started nor joined.
    bool started = pthread_attr_setstacksize(&attributes, kWorkerStack) == 0
                   && pthread_create(&worker, &attributes, configWorker, &config) == 0;
    pthread_attr_destroy(&attributes);
    if (!started || pthread_join(worker, nullptr) != 0)
        return fail(kWorkerStackFailure);
    return config;
}

namespace {

std::optional<double> parseTime(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed and the value must be finite and not negative: "250" and
    // "1.5e3" pass, while "250ms", "inf" and "-1" fail.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

bool parseSize(const std::string &text, int &width, int &height)
{
    // Splits at the first x or X. "1280x720" gives 1280 and 720, and "1920X1080" works the same.
    // "0x5" fails because each side must be at least 1, and "123456x1" fails on its six digits.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    auto part = [](const std::string &digits, int &out) {
        // At most five digits keeps std::stoi within int range, so the conversion cannot throw.
        if (digits.empty() || digits.size() > 5
            || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return out >= 1;
    };
    int w = 0;
    int h = 0;
    if (!part(text.substr(0, x), w) || !part(text.substr(x + 1), h))
        return false;
    width = w;
    height = h;
    return true;
}

} // namespace

StudioOptions take_studio_options(const std::vector<std::string> &argv)
{
    StudioOptions options;
    CaptureOptions capture;
    bool captureGiven = false;
    bool atGiven = false;
    std::vector<std::string> captureOnly; // options that mean nothing without --capture
    // Only the first error is kept, so a later complaint about the same bad input does not replace
    // the one that names it.
    auto fail = [&options](std::string message) {
        if (options.error.empty())
            options.error = std::move(message);
    };

    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string &arg = argv[i];
        // "--name value" or "--name=value".
        auto valueOf = [&](const char *name, std::string &value) {
            const std::string flag = name;
            if (arg == flag) {
                if (i + 1 >= argv.size()) {
                    fail(flag + " needs a value");
                    value.clear();
                    return true;
                }
                value = argv[++i];
                return true;
            }
            if (arg.rfind(flag + "=", 0) == 0) {
                value = arg.substr(flag.size() + 1);
                return true;
            }
            return false;
        };
        std::string value;
        // The i > 0 guard keeps argv[0], the program path, out of option matching, so it always
        // leads launchArgs.
        if (i > 0 && (arg == "--help" || arg == "-h")) {
            options.help = true;
        } else if (i > 0 && arg == "--version") {
            options.version = true;
        } else if (i > 0 && valueOf("--capture", value)) {
            captureGiven = true;
            capture.output = value;
            if (value.empty())
                fail("--capture needs the PNG file to write");
        } else if (i > 0 && valueOf("--at", value)) {
            captureOnly.push_back("--at");
            atGiven = true;
            if (auto ms = parseTime(value))
                capture.atMs = *ms;
            else
                fail("--at takes a time in milliseconds, not \"" + value + "\"");
        } else if (i > 0 && valueOf("--mode", value)) {
            captureOnly.push_back("--mode");
            if (value == "studio" || value == "movie")
                capture.mode = value;
            else
                fail("--mode takes studio or movie, not \"" + value + "\"");
        } else if (i > 0 && valueOf("--size", value)) {
            captureOnly.push_back("--size");
            if (!parseSize(value, capture.width, capture.height))
                fail("--size takes WIDTHxHEIGHT in pixels, not \"" + value + "\"");
        } else if (i > 0 && valueOf("--select", value)) {
            captureOnly.push_back("--select");
            capture.selectCueId = value;
        } else {
            options.launchArgs.push_back(arg);
        }
    }
    // Checked after the loop so the options may come in any order.
    if (captureGiven && !atGiven)
        fail("--capture needs --at MS");
    if (!captureGiven && !captureOnly.empty())
        fail(captureOnly.front() + " only goes with --capture");
    if (captureGiven)
        options.capture = capture;
    return options;
}

std::string studio_usage()
{
    return std::string(identity::kFullName)
           + "\n\n"
             "Usage: veilcast [OPTIONS] [MEDIA-OR-DOCUMENT]\n\n"
             "Opens the studio, with the given video or .censor.json document when one is named.\n"
             "The media may also be given as --video PATH, --file PATH, -v PATH, -f PATH,\n"
             "--video=PATH, --file=PATH or a veilcast:// link.\n\n"
             "Options:\n"
             "  -h, --help     Show this help and exit\n"
             "      --version  Show the version and exit\n"
             "      --capture OUT.png --at MS [--mode studio|movie] [--size WxH] [--select CUE-ID]\n"
             "                 Open the studio (without a display when there is none), seek to MS,\n"
             "                 save one frame of the whole window with masks and overlays, and exit\n";
}

} // namespace veilcast::host

#include "src/lib/startup.h"

#include "ui/model/identity.h"

#include <pthread.h>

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
    bool started = pthread_attr_setstacksize(&attributes, kWorkerStack) == 0
                   && pthread_create(&worker, &attributes, configWorker, &config) == 0;
    pthread_attr_destroy(&attributes);
    if (!started || pthread_join(worker, nullptr) != 0)
        return fail(kWorkerStackFailure);
    return config;
}

StudioOptions take_studio_options(const std::vector<std::string> &argv)
{
    StudioOptions options;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string &arg = argv[i];
        if (i > 0 && (arg == "--help" || arg == "-h")) {
            options.help = true;
        } else if (i > 0 && arg == "--version") {
            options.version = true;
        } else {
            options.launchArgs.push_back(arg);
        }
    }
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
             "      --version  Show the version and exit\n";
}

} // namespace veilcast::host

// The studio: scan the command line, keep one instance, build the window, run.
#include "src/lib/host_commands.h"
#include "src/lib/launch_scan.h"
#include "src/lib/private_folder.h"
#include "src/lib/single_instance.h"
#include "src/lib/startup.h"
#include "ui/bridge/hostchannel.h"
#include "ui/model/identity.h"
#include "ui/playback/widgets/videoviewport.h"
#include "ui/workspace/core/datafolder.h"
#include "ui/workspace/core/studiostore.h"
#include "ui/workspace/engineloader.h"
#include "ui/workspace/playbackport.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/errorlog.h"
#include "ui/workspace/widgets/mainwindow.h"
#include "ui/workspace/widgets/windowcapture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include <fontconfig/fontconfig.h>

using namespace veilcast;

namespace {

bool hasDisplay()
{
    auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

QStringList toQStringList(const std::vector<std::string> &args)
{
    QStringList list;
    for (const auto &arg : args)
        list.append(QString::fromStdString(arg));
    return list;
}

std::vector<std::string> toStrings(const QStringList &list)
{
    std::vector<std::string> args;
    for (const auto &item : list)
        args.push_back(item.toStdString());
    return args;
}

// Where the demo video is kept between starts.
QString demoVideoPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/veilcast/demo-45s.mkv");
}

// --capture: one frame of the whole window, rendered offscreen when there is no display.
int runCapture(int argc, char **argv, const host::CaptureOptions &options, host::AppLaunchState &launchState)
{
    if (!hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A capture needs the engine at once: there is no first paint to wait for.
    workspace::EngineLoader engineLoader(workspace::EngineLoader::defaultModulePath());
    Result<workspace::MediaEngine *> engine = engineLoader.loadNow();
    if (!engine) {
        std::fprintf(stderr, "veilcast: %s\n", engine.error().c_str());
        return 1;
    }
    workspace::StudioController controller(nullptr);
    controller.setDemoVideoPath(demoVideoPath());
    controller.attachEngine(**engine);
    workspace::MainWindow window(controller);
    if (auto path = launchState.take())
        controller.openMedia(QString::fromStdString(*path));
    else
        controller.onLoadDemo();

    workspace::CaptureRequest request;
    request.output = QString::fromStdString(options.output);
    request.atMs = options.atMs;
    request.mode = options.mode;
    request.width = options.width;
    request.height = options.height;
    request.selectCueId = options.selectCueId;
    request.awaitMedia = true;
    if (Status saved = workspace::captureWindow(window, controller, request); !saved) {
        std::fprintf(stderr, "veilcast: %s\n", saved.error().c_str());
        return 1;
    }
    return 0;
}

// Whether FFmpeg, SDL or the engine module are in this process yet (they come after the first
// paint), as the process's memory map lists them.
bool mediaLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = maps.readAll();
    return text.contains("libavcodec") || text.contains("libSDL2") || text.contains("libveilcast-engine");
}

// With VEILCAST_TRACE_STARTUP set, the wall-clock times of the window's first paint, of the
// media engine's arrival and of the first video frame go to stderr, for the launch benchmark and
// the start-up test; the first paint says whether the media libraries were loaded by then.
void traceStartup(workspace::MainWindow &window, workspace::EngineLoader &engineLoader)
{
    if (qEnvironmentVariableIsEmpty("VEILCAST_TRACE_STARTUP"))
        return;
    auto print = [](const char *what, const char *detail = "") {
        std::fprintf(stderr, "[Veilcast] %s %lld%s\n", what, QDateTime::currentMSecsSinceEpoch(), detail);
    };
    QObject::connect(window.viewport(), &playback::VideoViewport::firstPainted, [print] {
        print("first-paint", mediaLibrariesMapped() ? " media-libraries-loaded" : " media-libraries-absent");
    });
    // The window paints its shell first and the rest a moment later.
    QObject::connect(&window, &workspace::MainWindow::built, [print] { print("window-complete"); });
    QObject::connect(&engineLoader, &workspace::EngineLoader::ready, [print] { print("engine-ready"); });
    QObject::connect(window.viewport(), &playback::VideoViewport::firstFramePainted,
                     [print] { print("first-frame"); });
}

// The media engine loads once the whole window has painted (or after a second, should the window
// not paint at all), and then plays what was opened meanwhile: its hundred libraries would
// otherwise hold the loader while the window's second half loads its own few.
void loadEngineOnceWindowIsPainted(workspace::MainWindow &window, workspace::StudioController &controller,
                                   workspace::EngineLoader &engineLoader)
{
    QObject::connect(&engineLoader, &workspace::EngineLoader::ready, &controller,
                     [&controller](workspace::MediaEngine *engine) { controller.attachEngine(*engine); });
    QObject::connect(&engineLoader, &workspace::EngineLoader::failed, &window,
                     [&window](const QString &message) {
                         std::fprintf(stderr, "[Veilcast] %s\n", message.toLocal8Bit().constData());
                         window.errors().recordClientError("media engine", message.toStdString());
                     });
    QObject::connect(&window, &workspace::MainWindow::built, &engineLoader, &workspace::EngineLoader::start,
                     Qt::QueuedConnection);
    QTimer::singleShot(1000, &engineLoader, &workspace::EngineLoader::start);
}

QString instanceKey()
{
    // A separate key lets tests and second profiles run beside the user's own studio. It names
    // files inside the private folder, so it never holds a folder separator.
    const QString key = qEnvironmentVariable("VEILCAST_INSTANCE_KEY");
    return key.isEmpty() || key.contains(QLatin1Char('/')) ? host::SingleInstance::defaultKey() : key;
}

std::optional<std::string> environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void diagnostic(const std::string &line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The local store in the user's data folder; in memory when there is none to use.
std::unique_ptr<workspace::StudioStore> openStudioStore()
{
#ifdef Q_OS_WIN
    const bool windows = true;
#else
    const bool windows = false;
#endif
    if (auto folder = workspace::studioDataFolder(environment, windows))
        return workspace::StudioStore::open(*folder, diagnostic);
    diagnostic("[Veilcast] No data folder (no home folder is set); drafts are not kept this session");
    return workspace::StudioStore::inMemory(diagnostic);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> rawArgs(argv, argv + argc);
    host::StudioOptions options = host::take_studio_options(rawArgs);
    if (!options.error.empty()) {
        std::fprintf(stderr, "veilcast: %s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(host::studio_usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", identity::kFullName);
        return 0;
    }

    const std::filesystem::path cwd = std::filesystem::current_path();
    host::AppLaunchState launchState(host::parse_launch_media_path(options.launchArgs, cwd));
    if (options.capture)
        return runCapture(argc, argv, *options.capture, launchState);

    // Without a private folder or a lock the studio still starts, only without the hand-over.
    auto folder
        = host::private_runtime_folder(environment("XDG_RUNTIME_DIR"), QDir::tempPath().toStdString());
    host::SingleInstance instance(folder ? QString::fromStdString(folder->string()) : QString(),
                                  instanceKey());
    host::SingleInstance::Claim claim = host::SingleInstance::Claim::Unavailable;
    if (!folder)
        std::fprintf(stderr, "[Veilcast] Starting without the single-instance guard: %s\n",
                     folder.error().c_str());
    else if ((claim = instance.acquire()) == host::SingleInstance::Claim::AnotherRuns) {
        QCoreApplication secondary(argc, argv);
        instance.handOver({QString::fromStdString(cwd.string()), toQStringList(options.launchArgs)});
        return 0;
    } else if (claim == host::SingleInstance::Claim::Unavailable)
        std::fprintf(stderr, "[Veilcast] Starting without the single-instance guard: %s\n",
                     instance.error().toLocal8Bit().constData());

    if (!hasDisplay()) {
        std::fputs("Veilcast Studio needs a graphical display and none was found (set DISPLAY, or render "
                   "without one with the --capture option).\n",
                   stderr);
        return 1;
    }

    auto config = host::build_config_on_worker();
    if (!config) {
        std::fprintf(stderr, "%s\n", config.error().c_str());
        std::abort();
    }

    // Reading the font configuration (a third of the work of building the window, all of it parsing
    // fontconfig's files) runs on the other core while the display connection opens; the window's
    // first text then finds it loaded. FcInit is thread-safe and does nothing the second time.
    std::jthread fontConfiguration([] { FcInit(); });
    workspace::StudioApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(identity::kPackageName));
    QApplication::setApplicationVersion(QString::fromUtf8(identity::kVersion));

    host::HostCommands commands(launchState, host::current_platform(), host::process_environment());
    bridge::HostChannel channel([&commands](std::string_view command, const model::Json &args) {
        return commands.invoke(command, args);
    });

    // Outlives the controller, which writes its last draft as it closes.
    std::unique_ptr<workspace::StudioStore> store = openStudioStore();
    // Outlives the controller, whose player and previews come from its engine.
    workspace::EngineLoader engineLoader(workspace::EngineLoader::defaultModulePath());
    workspace::StudioController controller(nullptr, &channel);
    controller.setDemoVideoPath(demoVideoPath());
    controller.startPersistence(*store, diagnostic);
    fontConfiguration.join();
    // The shell first: its bars and menus are made once it has painted.
    workspace::MainWindow window(controller, nullptr, workspace::MainWindow::Build::ShellFirst);
    // Uncaught errors go to the error log: an exception out of an event's handler at once, a crash
    // through the record its signal handler leaves for the next start.
    app.onUncaughtError = [&window](const std::string &context, const std::string &message) {
        window.errors().recordClientError(context, message);
    };
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (QDir().mkpath(dataFolder)) {
        const std::string crashRecord = (dataFolder + QStringLiteral("/last-fatal-signal.txt")).toStdString();
        if (auto record = workspace::takeFatalSignalRecord(crashRecord))
            window.errors().recordClientError("fatal signal", *record);
        workspace::installFatalSignalLog(crashRecord);
    }

    if (claim == host::SingleInstance::Claim::Owned && !instance.listen())
        std::fputs("[Veilcast] Could not listen for other starts of the studio\n", stderr);
    QObject::connect(
        &instance, &host::SingleInstance::startReceived, &window, [&](const host::HandOver &start) {
            window.bringToFront();
            auto path = host::parse_launch_media_path(
                toStrings(start.arguments), std::filesystem::path(start.workingDirectory.toStdString()));
            if (!path)
                return;
            std::fprintf(stderr, "[Veilcast] %s: %s\n", bridge::kOpenMediaFileEvent, path->c_str());
            channel.emit(bridge::kOpenMediaFileEvent, model::Json(*path));
        });

    // Launch media opens at once; "open-media-file" from later starts goes through the bridge.
    // The demo only fills an empty start: never under a draft that is on offer.
    if (!controller.startLaunchBridge() && !controller.draftOffer())
        controller.onLoadDemo();

    traceStartup(window, engineLoader);
    loadEngineOnceWindowIsPainted(window, controller, engineLoader);
    // The window takes the keyboard at start, so the studio's keys act before any click.
    window.bringToFront();
    return QApplication::exec();
}

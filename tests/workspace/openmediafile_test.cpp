// "open-media-file" across two processes: this test is the running studio (the host commands,
// the single-instance listener and the window, wired as the program wires them, over a stand-in
// player), the real program started a second time hands a video over, and the unsaved-work
// question is answered each of its three ways.
#include "fakeplayback.h"
#include "src/lib/host_commands.h"
#include "src/lib/launch_scan.h"
#include "src/lib/private_folder.h"
#include "src/lib/single_instance.h"
#include "tests/support/eventloop.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/mainwindow.h"
#include "ui/workspace/widgets/unsavedworkdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;
using veilcast::testsupport::waitUntil;

namespace {

// Returns the first visible UnsavedWorkDialog among the window's children, or nullptr. The waits
// below poll it for the question to appear and then to go.
UnsavedWorkDialog *shownQuestion(QWidget &window)
{
    for (UnsavedWorkDialog *dialog : window.findChildren<UnsavedWorkDialog *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// Collects every label's text in findChildren order. The callers only test membership, so the
// order does not matter.
QStringList labels(QWidget &dialog)
{
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Every file chooser answers as if cancelled, so no chooser waits on a user during the test.
struct NoDialogs : StudioDialogs
{
    std::optional<QString> chooseVideoFile() override { return std::nullopt; }
    std::optional<QString> chooseDocumentFile() override { return std::nullopt; }
    std::optional<QString> chooseDocumentSaveFile(const QString &) override { return std::nullopt; }
};

TEST(OpenMediaFile, ASecondStartWithUnsavedWorkAsksAndEachAnswerIsCarriedOut)
{
    // Holds the button's object name, the file expected open afterwards, whether A.censor.json
    // must exist, and the last notice expected.
    struct Case
    {
        const char *button;
        std::string openAfter;
        bool companionWritten;
        std::string lastToast;
    };
    const std::vector<Case> cases{
        {"saveAndOpen", "B.mkv", true, "Opened video: B.mkv"},
        {"discard", "B.mkv", false, "Opened video: B.mkv"},
        {"keep", "A.mkv", false, "Retained current project session"},
    };
    // Each answer gets its own temporary folder, controller, window and single-instance claim, so
    // no case sees another's state.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        testsupport::TempDir dir;
        const auto a = dir.write("films/A.mkv", "not really a film");
        const auto b = dir.write("films/B.mkv", "nor this one");
        const std::filesystem::path runtime = dir.path() / "run";
        std::filesystem::create_directories(runtime);
        // The runtime folder is made owner-only before private_runtime_folder is asked for a
        // folder under it.
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        // The same key is given to this listener and, through VEILCAST_INSTANCE_KEY, to the second
        // process, so both meet at one instance.
        const QString key = QStringLiteral("veilcast-open-media-test");

        // The running studio, started with A.
        host::AppLaunchState launch(a.string());
        host::HostCommands commands(launch, host::current_platform(), host::process_environment());
        // Each host command from the controller is routed to commands.invoke. The start handler
        // below uses the same channel's emit to deliver events.
        bridge::HostChannel channel([&](std::string_view command, const model::Json &args) {
            return commands.invoke(command, args);
        });
        NoDialogs dialogs;
        // The channel and dialogs are passed by pointer and declared before the controller, so
        // they are destroyed after it.
        StudioController controller(std::make_unique<veilcast::workspace::testing::FakePlayback>(), &channel,
                                    &dialogs);
        std::vector<std::string> toasts;
        QObject::connect(&controller, &StudioController::noticePosted,
                         [&](const QString &, const QString &message, const QString &, const QString &) {
                             toasts.push_back(message.toStdString());
                         });
        MainWindow window(controller);
        window.show();
        auto folder = host::private_runtime_folder(runtime.string(), dir.path());
        ASSERT_TRUE(folder.ok()) << folder.error();
        host::SingleInstance instance(QString::fromStdString(folder->string()), key);
        // This test must be the first claimant. listen() then opens the endpoint the second start
        // connects to.
        ASSERT_EQ(instance.acquire(), host::SingleInstance::Claim::Owned);
        ASSERT_TRUE(instance.listen());
        // The second start's arguments and working directory are turned into a media path, as the
        // program does. When a path results, it reaches the controller as kOpenMediaFileEvent.
        QObject::connect(&instance, &host::SingleInstance::startReceived, [&](const host::HandOver &start) {
            auto path = host::parse_launch_media_path(
                [&] {
                    std::vector<std::string> args;
                    for (const QString &arg : start.arguments)
                        args.push_back(arg.toStdString());
                    return args;
                }(),
                std::filesystem::path(start.workingDirectory.toStdString()));
            if (path)
                channel.emit(bridge::kOpenMediaFileEvent, model::Json(*path));
        });
        // Starting the launch bridge must open the launch file A.
        ASSERT_TRUE(controller.startLaunchBridge());
        ASSERT_EQ(controller.project().sourceFile(), "A.mkv");
        // One quick skip cue makes the session unsaved. That raises the question shown as "1
        // filter", and for saveAndOpen it is the "skip" written to disk.
        controller.onAddQuickCue({"skip"});

        // The second start: the program itself, handing B over and ending.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables point the second process at this test's instance key and runtime folder.
        env.insert(QStringLiteral("VEILCAST_INSTANCE_KEY"), key);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(testsupport::builtTool("src/veilcast"), {QString::fromStdString(b.string())});
        ASSERT_TRUE(second.waitForStarted(10000));
        // If the question never shows, the second process's error output is printed with the
        // failure.
        ASSERT_TRUE(waitUntil([&] { return shownQuestion(window) != nullptr; }))
            << second.readAllStandardError().toStdString();
        // The second process must exit with 0 after handing B over, while the question is still
        // open.
        ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }));
        EXPECT_EQ(second.exitCode(), 0);

        UnsavedWorkDialog *question = shownQuestion(window);
        const QStringList texts = labels(*question);
        for (const char *expected : {"Currently Editing:", "A.mkv", "Unsaved Censor Rules:", "1 filter",
                                     "Incoming from Reelnest:", "B.mkv"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected)))
                << expected << " in " << texts.join('|').toStdString();
        EXPECT_EQ(controller.project().sourceFile(), "A.mkv"); // nothing opened while it asks

        QPushButton *button = question->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return shownQuestion(window) == nullptr; }));
        EXPECT_EQ(controller.project().sourceFile(), c.openAfter);
        // A.censor.json sits beside A. It must exist, and contain "skip", only after saveAndOpen.
        EXPECT_EQ(std::filesystem::exists(dir.path() / "films" / "A.censor.json"), c.companionWritten);
        if (c.companionWritten) {
            EXPECT_NE(testsupport::readAll(dir.path() / "films" / "A.censor.json").find("\"skip\""),
                      std::string::npos);
        }
        ASSERT_FALSE(toasts.empty());
        EXPECT_EQ(toasts.back(), c.lastToast);
        // Before the window goes out of scope at the end of the iteration, confirmLeave is
        // replaced with one that always answers true.
        window.confirmLeave = [] {
            return true;
        };
    }
}

} // namespace

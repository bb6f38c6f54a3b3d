// The export dialog and the FFmpeg dialog offscreen: saving through the save chooser, copying,
// the one-click installs through the real host commands into a temporary home, and the way on to
// the studio's own render.
#include "src/lib/host_commands.h"
#include "tests/host/fakeenv.h"
#include "tests/support/tempdir.h"
#include "ui/export/widgets/ffmpegexportdialog.h"
#include "ui/export/widgets/playerexportdialog.h"
#include "ui/model/document.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace veilcast;
using namespace veilcast::exporters;

namespace {

// Two enabled cues (a bleep and a skip) and one disabled pixelate. The dotted sourceFile name
// yields the default file names checked below.
model::Project film()
{
    return *model::parseProject(R"({"metadata":{"title":"Film","sourceFile":"Film.Name.2020.mkv"},"cues":[
      {"id":"beep","type":"audio","action":"bleep","startMs":7000,"endMs":8000},
      {"id":"cut","type":"skip","action":"skip","startMs":10000,"endMs":12000},
      {"id":"off","type":"video","action":"pixelate","startMs":1000,"endMs":2000,"enabled":false}]})");
}

// A missing file leaves the stream failed, so the result is an empty string.
std::string readAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The host's commands over a home folder of the test's own.
struct Host
{
    // Only HOME is set in the fake environment, so the install folders resolve under the test's
    // own home. The channel passes every command straight to commands.invoke.
    explicit Host(const std::filesystem::path &home)
        : commands(launch, host::Platform::Linux, testsupport::fakeEnv({{"HOME", home.string()}}))
        , channel([this](std::string_view command, const model::Json &args) {
            return commands.invoke(command, args);
        })
    {}
    // The declaration order matters: launch is built before commands, which refers to it, and
    // commands before the channel whose lambda uses it.
    host::AppLaunchState launch;
    host::HostCommands commands;
    bridge::HostChannel channel;
};

struct Recorded
{
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<std::pair<QString, QString>> notices;
    // Replaces the dialog's two callbacks. The events and notices accumulate in call order for the
    // whole test.
    void attach(PlayerExportDialog &dialog)
    {
        dialog.onExportEvent = [this](const std::string &format, const std::string &action) {
            events.emplace_back(format, action);
        };
        dialog.onNotice = [this](const QString &message, const QString &type) {
            notices.emplace_back(message, type);
        };
    }
};

TEST(PlayerExportDialog, InstallsIntoThePlayersFoldersAndSaysWhere)
{
    testsupport::TempDir home;
    Host host(home.path());
    PlayerExportDialog dialog(film(), &host.channel);
    Recorded recorded;
    recorded.attach(dialog);
    // The button is found by object name, so renaming it in the dialog breaks these tests.
    auto *install = dialog.findChild<QPushButton *>(QStringLiteral("installButton"));
    ASSERT_TRUE(install);
    EXPECT_TRUE(install->isHidden()); // "ass_subs" first: nothing to install

    dialog.chooseFormat("vlc_lua");
    EXPECT_EQ(dialog.fileName(), "veilcast.lua");
    EXPECT_EQ(install->text(), "\u26A1 Auto-Install to VLC");
    install->click();
    const auto vlc = home.path() / ".local/share/vlc/lua/extensions/veilcast.lua";
    ASSERT_TRUE(std::filesystem::exists(vlc)) << dialog.installMessage().toStdString();
    // The installed file holds exactly the text the dialog shows for that format.
    EXPECT_EQ(readAll(vlc), dialog.text().toStdString());
    EXPECT_TRUE(dialog.installMessage().startsWith("Installed successfully to "));
    EXPECT_TRUE(dialog.installMessage().endsWith("! Restart VLC to activate."));
    EXPECT_FALSE(dialog.installFailed());
    // After a successful install, the button keeps its label and stays enabled for another click.
    EXPECT_EQ(install->text(), "\u26A1 Auto-Install to VLC");
    EXPECT_TRUE(install->isEnabled());

    dialog.chooseFormat("mpv_ext"); // a new tab clears the message
    EXPECT_TRUE(dialog.installMessage().isEmpty());
    install->click();
    EXPECT_TRUE(std::filesystem::exists(home.path() / ".config/mpv/scripts/veilcast.lua"));
    EXPECT_TRUE(std::filesystem::exists(home.path() / ".config/mpv/shaders/veilcast.glsl"));
    // The mpv install writes both the script and the shader, and the message names both folders.
    EXPECT_TRUE(dialog.installMessage().endsWith(" and shaders folder! Open any movie in mpv to start."));
}

TEST(PlayerExportDialog, AnInstallIntoAFolderThatCannotBeWrittenShowsTheHostsError)
{
    testsupport::TempDir dir;
    // The home is a file: nothing can be made under it.
    std::ofstream(dir.path() / "home") << "not a folder";
    Host host(dir.path() / "home");
    PlayerExportDialog dialog(film(), &host.channel);
    Recorded recorded;
    recorded.attach(dialog);
    dialog.chooseFormat("mpv_ext");
    // install() is called directly, which is the same path a click takes.
    dialog.install();
    EXPECT_TRUE(dialog.installFailed());
    ASSERT_TRUE(dialog.installMessage().startsWith("mpv Install failed: "))
        << dialog.installMessage().toStdString();
    // The message must be longer than its prefix, so the host's own error text is appended.
    EXPECT_GT(dialog.installMessage().size(), QString("mpv Install failed: ").size());
    ASSERT_FALSE(recorded.notices.empty());
    EXPECT_EQ(recorded.notices.back().second, "error");
    // The VLC failure message has no player name in front, unlike the mpv one.
    dialog.chooseFormat("vlc_lua");
    dialog.install();
    EXPECT_TRUE(dialog.installMessage().startsWith("Install failed: "));
}

TEST(PlayerExportDialog, SaveWritesTheTextAndRecordsOneEventWithAllCues)
{
    testsupport::TempDir dir;
    // With a null channel there is no host, so nothing can be installed.
    PlayerExportDialog dialog(film(), nullptr);
    Recorded recorded;
    recorded.attach(dialog);
    EXPECT_EQ(dialog.format(), "ass_subs");
    EXPECT_EQ(dialog.fileName(), "Film.Name.2020.censor.ass");
    QString suggested;
    // This hook stands in for the save chooser: it records the suggested name and answers with a
    // path inside the temporary folder.
    dialog.chooseSaveFile = [&](const QString &name) -> std::optional<QString> {
        suggested = name;
        return QString::fromStdString((dir.path() / name.toStdString()).string());
    };
    ASSERT_TRUE(dialog.saveText());
    EXPECT_EQ(suggested, "Film.Name.2020.censor.ass");
    EXPECT_EQ(readAll(dir.path() / "Film.Name.2020.censor.ass"), dialog.text().toStdString());
    ASSERT_TRUE(dialog.saveShader());
    // The shader is saved under its own suggested name, veilcast.glsl, and not under the current
    // format's name.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "veilcast.glsl"));
    dialog.copyText();
    EXPECT_EQ(QApplication::clipboard()->text(), dialog.text());
    // Each save records the format it belongs to with "download", and a copy records "copy". The
    // shader save counts as mpv_glsl even while ass_subs is the current format.
    EXPECT_EQ(recorded.events,
              (std::vector<std::pair<std::string, std::string>>{
                  {"ass_subs", "download"}, {"mpv_glsl", "download"}, {"ass_subs", "copy"}}));
    // Without a host the install is not offered.
    dialog.chooseFormat("vlc_lua");
    EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("installButton"))->isHidden());
}

TEST(PlayerExportDialog, AFailingGeneratorShowsANoticeAndWritesNothing)
{
    testsupport::TempDir dir;
    model::Project many;
    std::vector<model::Cue> cues;
    // A thousand audio cues, each 5 ms long and 10 ms apart. With these, the EDL generator is
    // expected to yield no text for the chosen format.
    for (int i = 0; i < 1000; ++i)
        cues.push_back(model::Cue::make("c" + std::to_string(i), "audio", "mute", i * 10, i * 10 + 5,
                                        "profanity", "low"));
    many.setCues(std::move(cues));
    PlayerExportDialog dialog(many, nullptr);
    Recorded recorded;
    recorded.attach(dialog);
    bool asked = false;
    dialog.chooseSaveFile = [&](const QString &name) -> std::optional<QString> {
        asked = true;
        return QString::fromStdString((dir.path() / name.toStdString()).string());
    };
    dialog.chooseFormat("davinci_edl");
    EXPECT_FALSE(dialog.saveText());
    // The dialog must not ask for a file before it has text to write. So the folder stays empty,
    // and exactly one error notice is raised.
    EXPECT_FALSE(asked);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    ASSERT_EQ(recorded.notices.size(), 1u);
    EXPECT_EQ(recorded.notices[0].second, "error");
}

TEST(FfmpegExportDialog, ControlsRecomputeTheCommandAndRenderLeadsOn)
{
    FfmpegExportDialog dialog(film());
    EXPECT_EQ(dialog.inputField()->text(), "Film.Name.2020.mkv");
    EXPECT_EQ(dialog.outputField()->text(), "censored_master.mp4");
    // Cutting skips is on by default, so the command carries a select filter.
    EXPECT_NE(dialog.commandText().indexOf("select="), -1);
    EXPECT_NE(dialog.commandText().indexOf("censored_master.mp4"), -1);
    dialog.cutSwitch()->setChecked(false);
    EXPECT_EQ(dialog.commandText().indexOf("select="), -1);
    EXPECT_EQ(dialog.command().explanation.size(), 1u); // the bleep only
    EXPECT_NE(dialog.findChild<QLabel *>(QStringLiteral("ffmpegLosses"))->text().indexOf("Skips are not cut"),
              -1);
    dialog.outputField()->clear();
    // Clearing the output field falls back to censored_output.mp4, not to the initial
    // censored_master.mp4.
    EXPECT_NE(dialog.commandText().indexOf("censored_output.mp4"), -1);
    // Each control change recomputes the command at once, with no separate refresh call.
    dialog.crfSlider()->setValue(24);
    EXPECT_NE(dialog.commandText().indexOf("-crf 24"), -1);

    FfmpegExportDialog empty(model::Project{});
    // An empty project still builds a dialog, and its breakdown says there is nothing to render.
    EXPECT_NE(empty.breakdownText().indexOf("No active cues found to render."), -1);

    bool rendered = false;
    dialog.onRender = [&] {
        rendered = true;
    };
    // The render button calls onRender and accepts the dialog.
    dialog.findChild<QPushButton *>(QStringLiteral("renderButton"))->click();
    EXPECT_TRUE(rendered);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace

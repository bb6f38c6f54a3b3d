/*
 * Drives the render dialog the way a user would. It finds child widgets by object name, or buttons
 * by their visible text, and replaces the chooseOutput hook so that Browse… returns a fixed path.
 * It watches renderFinished with a QSignalSpy. The first test needs no render and checks that the
 * quality controls follow the output's extension. The other two run real renders of generated
 * clips and read the status label for the finished, cancelled and failed texts.
 */
#include "ui/render/widgets/renderdialog.h"

#include "tests/render/renderclips.h"
#include "ui/model/document.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::rendertest;
using render::RenderDialog;
namespace fs = std::filesystem;

namespace {

// Builds a shared const plan with one video blackout and one audio bleep, both from 200 ms, so a
// render has cues on both streams.
model::CensorPlanPtr plan()
{
    auto project = model::parseProject(R"({"metadata":{},"cues":[
      {"id":"v","type":"video","action":"blackout","startMs":200,"endMs":1500,"category":"violence"},
      {"id":"a","type":"audio","action":"bleep","startMs":200,"endMs":900}]})");
    EXPECT_TRUE(project);
    return std::make_shared<const model::CensorPlan>(model::CensorPlan::build(*project));
}

QString statusOf(const RenderDialog &dialog)
{
    // The status label, found by its object name, carries the dialog's user-visible outcome text.
    return dialog.findChild<QLabel *>(QStringLiteral("status"))->text();
}

// Buttons are matched on their exact visible text, including the ellipsis in "Browse…". Returns
// nullptr when no button matches.
QPushButton *button(const RenderDialog &dialog, const char *label)
{
    for (QPushButton *candidate : dialog.findChildren<QPushButton *>())
        if (candidate->text() == QString::fromUtf8(label))
            return candidate;
    return nullptr;
}

TEST(RenderDialog, QualityFollowsTheOutputsCodec)
{
    RenderDialog dialog(QStringLiteral("/films/Movie.mkv"), plan(), render::renderCensored);
    // The suggested output sits beside the film with a .censored.mp4 suffix, whatever the film's
    // own extension is.
    EXPECT_EQ(dialog.output(), QStringLiteral("/films/Movie.censored.mp4"));
    auto *crf = dialog.findChild<QSpinBox *>(QStringLiteral("crf"));
    // For an MP4 output the CRF starts at 20, with 51 as its ceiling.
    EXPECT_EQ(crf->value(), 20);
    EXPECT_EQ(crf->maximum(), 51);
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("preset"))->currentText(),
              QStringLiteral("medium"));

    // With chooseOutput replaced, the Browse… click needs no file dialog. The lambda also checks
    // that it is handed the current output, and returning a path rather than nullopt makes the
    // dialog adopt it.
    dialog.chooseOutput = [](const QString &current) -> std::optional<QString> {
        EXPECT_EQ(current, QStringLiteral("/films/Movie.censored.mp4"));
        return QStringLiteral("/films/Movie.webm");
    };
    button(dialog, "Browse…")->click();
    EXPECT_EQ(dialog.output(), QStringLiteral("/films/Movie.webm"));
    // Moving to .webm changes the CRF default to 31 and its maximum to 63, so both follow the new
    // output's codec.
    EXPECT_EQ(crf->value(), 31);
    EXPECT_EQ(crf->maximum(), 63);
    // Fragments are an MP4 and MOV matter; Matroska and WebM are flat already.
    auto *fragmented = dialog.findChild<QCheckBox *>(QStringLiteral("fragmented"));
    EXPECT_FALSE(fragmented->isEnabled());
    // setOutput updates the dependent controls just as Browse… does, and a .mov output enables the
    // fragmented box again.
    dialog.setOutput(QStringLiteral("/films/Movie.mov"));
    EXPECT_TRUE(fragmented->isEnabled());
}

TEST(RenderDialog, RendersWithProgressAndSaysWhereItWrote)
{
    REQUIRE_PEER("ffmpeg");
    TempDir dir;
    const auto film = makeClip(dir, "film", {.seconds = 2});
    RenderDialog dialog(q(film), plan(), render::renderCensored);
    // The ultrafast preset keeps the two-second render short.
    dialog.findChild<QComboBox *>(QStringLiteral("preset"))->setCurrentText(QStringLiteral("ultrafast"));
    QSignalSpy finished(&dialog, &RenderDialog::renderFinished);
    button(dialog, "Render")->click();
    // rendering() is true straight after the click, and the output field is locked so the target
    // cannot change mid-render.
    EXPECT_TRUE(dialog.rendering());
    EXPECT_FALSE(dialog.findChild<QLineEdit *>(QStringLiteral("output"))->isEnabled());
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_FALSE(dialog.rendering());
    const fs::path out = dir.path() / "film.censored.mp4";
    // The status names the written path and reports 50 frames for the 2 s clip, which means 25
    // frames per second. The length is shown as mm:ss.
    EXPECT_EQ(statusOf(dialog),
              QString::fromStdString("Wrote " + out.string() + ": 50 frames, 00:02 of film."));
    EXPECT_TRUE(fs::exists(out));
    auto *progress = dialog.findChild<QProgressBar *>();
    // A finished render leaves the progress bar full.
    EXPECT_EQ(progress->value(), progress->maximum());
}

TEST(RenderDialog, CancelAndFailureAreShown)
{
    REQUIRE_PEER("ffmpeg");
    TempDir dir;
    // A 20 s clip at the veryslow preset keeps the job running long enough for Cancel to arrive
    // mid-render.
    const auto film = makeClip(dir, "film", {.seconds = 20});
    RenderDialog dialog(q(film), plan(), render::renderCensored);
    dialog.findChild<QComboBox *>(QStringLiteral("preset"))->setCurrentText(QStringLiteral("veryslow"));
    QSignalSpy finished(&dialog, &RenderDialog::renderFinished);
    button(dialog, "Render")->click();
    // The job's progressed signal is spied after the click, so the first report shows the render
    // is under way before Cancel is pressed.
    QSignalSpy progressed(dialog.job(), &render::RenderJob::progressed);
    ASSERT_TRUE(progressed.wait(30000));
    button(dialog, "Cancel")->click();
    // Cancel answers at once with an interim text. The final text arrives only with
    // renderFinished.
    EXPECT_EQ(statusOf(dialog), QStringLiteral("Cancelling…"));
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(statusOf(dialog), QStringLiteral("Cancelled: nothing was written."));
    // Only the source clip remains, so a cancelled render leaves no partial output.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"film.mp4"});

    // The same dialog is reused for a second render into an unwritable folder, and the failure
    // text replaces the cancelled text.
    dialog.setOutput(QStringLiteral("/sys/out.mp4"));
    button(dialog, "Render")->click();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(statusOf(dialog), QStringLiteral("Cannot write to /sys: Permission denied"));
}

} // namespace

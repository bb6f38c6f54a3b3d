// The views of kept work: the draft offer's texts and answers, and the resume question's
// count-down.
#include "ui/model/document.h"
#include "ui/workspace/widgets/draftrestoredialog.h"
#include "ui/workspace/widgets/resumeprompt.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;

namespace {

// Builds a draft titled as given for "Film.mkv", with the given number of skip cues and subtitle
// lines (all 0–10 ms), the stored-video flag, and savedAt 1,000,000.
DraftRecord draftWith(int cues, int lines, bool video, const std::string &title)
{
    DraftRecord draft;
    draft.project.setTitle(title).setSourceFile("Film.mkv");
    std::vector<model::Cue> list;
    for (int i = 0; i < cues; ++i)
        list.push_back(
            model::Cue::make("cue-" + std::to_string(i), "skip", "skip", 0, 10, "violence", "high"));
    draft.project.setCues(std::move(list));
    for (int i = 0; i < lines; ++i)
        draft.subtitles.push_back({"sub-" + std::to_string(i), 0, 10, "Hi"});
    draft.hasVideoInIDB = video;
    draft.savedAt = 1'000'000;
    return draft;
}

// The dialog is given the draft and the current time, so elapsed time is now minus savedAt. 90,000
// ms reads "1 minute ago" and 25 h reads "1 day ago". An empty title reads "Previous Project", and
// one rule is singular. Zero subtitle lines add no subtitle text. An unsaved video asks for
// "Film.mkv" to be re-opened.
TEST(DraftRestoreDialog, SaysWhatComesBack)
{
    struct Case
    {
        DraftRecord draft;
        std::int64_t elapsedMs;
        QStringList texts;
    };
    const std::vector<Case> cases{
        {draftWith(1, 0, false, "Film"),
         90'000,
         {"Restore Unsaved Work?", "Auto-saved 1 minute ago", "Film", "1 Censor Rule", "Video not saved",
          "Re-open video after restoring",
          "Cues and subtitles will be restored but the video file can't be stored between sessions. Please "
          "re-open \"Film.mkv\" after clicking Restore.",
          "Discard Draft", "Restore Session"}},
        {draftWith(3, 2, true, ""),
         25 * 3'600'000,
         {"Restore Unsaved Work?", "Auto-saved 1 day ago", "Previous Project", "3 Censor Rules",
          "2 Subtitles", "Video saved", "Video file was stored locally and will be fully restored.",
          "Discard Draft", "Restore Session"}},
    };
    for (const Case &c : cases) {
        DraftRestoreDialog dialog(c.draft, c.draft.savedAt + c.elapsedMs);
        EXPECT_EQ(dialog.texts(), c.texts);
    }
}

// Escape must leave the dialog open. While a video is restoring, the restore button is disabled
// and relabelled. After that, each button must call its own callback exactly once.
TEST(DraftRestoreDialog, OnlyItsButtonsAnswer)
{
    DraftRestoreDialog dialog(draftWith(1, 0, true, "Film"), 1'000'000);
    int restored = 0, discarded = 0;
    dialog.onRestore = [&] {
        ++restored;
    };
    dialog.onDiscard = [&] {
        ++discarded;
    };
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.setRestoringVideo(true);
    auto *restore = dialog.findChild<QPushButton *>(QStringLiteral("restore"));
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_EQ(restore->text(), QStringLiteral("⏳ Loading Video…"));
    dialog.setRestoringVideo(false);
    QTest::mouseClick(restore, Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("discard")), Qt::LeftButton);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(discarded, 1);
}

// The prompt is offered with a 2-second count-down. The label joins the clock text of 3,723,000 ms
// with the stored percent 52.
TEST(ResumePrompt, CountsDownAndDismissesItself)
{
    ResumePrompt prompt;
    int dismissed = 0;
    double resumedAt = -1;
    prompt.onDismiss = [&] {
        ++dismissed;
    };
    prompt.onResume = [&](double ms) {
        resumedAt = ms;
    };
    prompt.offer(PlaybackCheckpoint{"film.mkv", "Film.mkv", 3'723'000, 7'200'000, 1, "movie", 52}, 2);
    QStringList texts;
    for (QLabel *label : prompt.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_EQ(texts, (QStringList{"Resume playback where you left off?", "1:02:03 (52% watched)"}));
    EXPECT_EQ(prompt.findChild<QPushButton *>(QStringLiteral("restart"))->toolTip(),
              QStringLiteral("Restart from 0:00"));
    EXPECT_EQ(prompt.barFraction(), 1.0);
    // After 1.3 s one second has been counted. The bar is part-way through its slide toward 0.5,
    // so it is above 0.5 and below 0.95.
    QTest::qWait(1300);
    EXPECT_EQ(prompt.remainingSeconds(), 1);
    // Each step slides over a second: a third of the way from full to half.
    EXPECT_GT(prompt.barFraction(), 0.5);
    EXPECT_LT(prompt.barFraction(), 0.95);
    EXPECT_EQ(dismissed, 0);
    // At about 2.3 s the count-down is over and onDismiss has fired once.
    QTest::qWait(1000);
    EXPECT_EQ(dismissed, 1);
    // Clicking resume after the dismissal still reports the checkpoint's position.
    QTest::mouseClick(prompt.findChild<QPushButton *>(QStringLiteral("resume")), Qt::LeftButton);
    EXPECT_EQ(resumedAt, 3'723'000);
}

} // namespace

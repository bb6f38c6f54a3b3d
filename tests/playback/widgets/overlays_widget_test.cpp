// Status badges, the approaching-skip prompt, the timecode and subtitle line, the codec notice
// and the drop area.
#include "viewportfixture.h"

#include "ui/playback/widgets/codecnotice.h"
#include "ui/playback/widgets/playbackoverlays.h"
#include "ui/playback/widgets/subtitleline.h"
#include "ui/playback/widgets/videodropzone.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace veilcast::playback;
using namespace veilcast::playback::testing;

namespace {

// At 1500 both cues cover the clock (audio 1000–2000, video 1500–3000), so both badges show, audio
// first; at 2500 the audio cue has ended and only the blur badge stays.
TEST(Overlays, BadgesPromptAndTimecodeFollowTheClock)
{
    ViewportHarness harness(
        {cueFrom(
             R"({"id":"a","type":"audio","action":"bleep","startMs":1000,"endMs":2000,"category":"profanity"})"),
         cueFrom(
             R"({"id":"v","type":"video","action":"blur","startMs":1500,"endMs":3000,"category":"nudity"})")},
        "movie");
    PlaybackOverlays *overlays = harness.viewport.overlays();
    harness.showAt(1500);
    EXPECT_EQ(overlays->badgeTexts(), (QStringList{"Audio BLEEP: profanity", "Video BLUR: nudity"}));
    EXPECT_TRUE(overlays->timecodeText().isEmpty()); // studio mode only
    harness.showAt(2500);
    EXPECT_EQ(overlays->badgeTexts(), QStringList{"Video BLUR: nudity"});

    harness.viewport.setMode("studio");
    // 3723004 ms is 3600000 (1 h) + 120000 (2 min) + 3000 (3 s) + 4 ms, so the studio timecode
    // reads 01:02:03.004.
    harness.showAt(3723004);
    EXPECT_EQ(overlays->timecodeText(), "01:02:03.004");

    harness.viewport.setUpcomingSkip(
        cueFrom(R"({"id":"s","type":"skip","startMs":5000,"endMs":8000,"category":"violence","label":""})"));
    EXPECT_FALSE(overlays->skipPrompt()->isHidden());
    // Skip Now reports a seek to the cue's end plus 50 ms, 8000 giving 8050, which the harness
    // records in skips.
    overlays->skipNowButton()->click();
    EXPECT_EQ(harness.skips, std::vector<double>{8050});
    // Clearing the upcoming skip with nullopt is what hides the prompt again.
    harness.viewport.setUpcomingSkip(std::nullopt);
    EXPECT_TRUE(overlays->skipPrompt()->isHidden());
}

TEST(Overlays, SubtitleLineShowsTheFirstCoveringLineAndSitsAboveTheBottom)
{
    ViewportHarness harness({}, "movie");
    harness.viewport.setSubtitles(
        {{1000, 2000, QStringLiteral("<i>First</i> line")}, {1500, 3000, QStringLiteral("Second")}});
    SubtitleLine *line = harness.viewport.overlays()->subtitleLine();
    // At 2000 both lines cover the clock (1000–2000 and 1500–3000); the one listed first is shown,
    // with its markup kept as given.
    harness.showAt(2000);
    EXPECT_EQ(line->line(), std::optional<QString>("<i>First</i> line"));
    EXPECT_FALSE(line->isHidden());
    const QRect picture = harness.viewport.pictureRect();
    // bottom() is the last pixel row, so adding 1 gives the edge, which sits 40 px above the
    // picture's bottom.
    EXPECT_EQ(line->geometry().bottom() + 1, picture.height() - 40);
    EXPECT_NEAR(line->geometry().center().x(), picture.width() / 2.0, 1);
    EXPECT_LE(line->width(), picture.width() * 0.85);

    // At 2000.5 the first line, which was still shown at exactly 2000, has ended, so only the
    // second covers the clock.
    harness.showAt(2000.5);
    EXPECT_EQ(line->line(), std::optional<QString>("Second"));
    SubtitleStyle top;
    top.position = "top";
    // With the top position the same 40 px margin is kept from the picture's top edge instead.
    harness.viewport.setSubtitleStyle(top);
    EXPECT_EQ(line->geometry().top(), 40);
    // 3001 is past the second line's end of 3000, so no line covers the clock and the line hides.
    harness.showAt(3001);
    EXPECT_TRUE(line->isHidden());
}

TEST(Overlays, CodecNoticeNamesTheDecoderAndIsClearedByANewSource)
{
    ViewportHarness harness;
    harness.viewport.showPlayerError(PlayerErrorKind::FormatNotSupported, "hevc");
    CodecNotice *notice = harness.viewport.codecNotice();
    ASSERT_TRUE(harness.viewport.errorText().has_value());
    EXPECT_TRUE(harness.viewport.errorText()->contains("H.265 / HEVC"));
    EXPECT_TRUE(harness.viewport.errorText()->contains("FFmpeg decoder"));
    // Checking "rowser" rules out both "Browser" and "browser" in the message at once.
    EXPECT_FALSE(harness.viewport.errorText()->contains("rowser"));
    EXPECT_FALSE(notice->isHidden());

    // The copy button puts a transcode-to-H.264 command on the system clipboard and relabels
    // itself.
    notice->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              R"(ffmpeg -i "input.mp4" -c:v libx264 -crf 20 -c:a copy "transcoded_h264.mp4")");
    EXPECT_EQ(notice->copyButton()->text(), "Copied to Clipboard!");

    // Loading a new source clears the error text and hides the notice.
    harness.viewport.setVideoSource(QStringLiteral("other.mkv"));
    EXPECT_FALSE(harness.viewport.errorText().has_value());
    EXPECT_TRUE(notice->isHidden());

    // A decode error with no codec name still raises the notice; its close button clears the error
    // just as a new source does.
    harness.viewport.showPlayerError(PlayerErrorKind::DecodeError, "");
    notice->closeButton()->click();
    EXPECT_FALSE(harness.viewport.errorText().has_value());
    EXPECT_EQ(notice->closeButton()->accessibleName(), "Dismiss error");
}

TEST(Overlays, AMissingFileIsNoCodecQuestionAndTheDismissLabelKeepsItsAmpersand)
{
    ViewportHarness harness;
    CodecNotice *notice = harness.viewport.codecNotice();
    // A missing file gets a plain heading, no conversion advice and no copy button.
    harness.viewport.showPlayerError(PlayerErrorKind::FileNotFound, "");
    EXPECT_EQ(harness.viewport.errorText(), std::optional<QString>(QStringLiteral("File not found")));
    EXPECT_EQ(notice->headingText(), "File not found");
    EXPECT_FALSE(notice->showsConversion());
    EXPECT_TRUE(notice->copyButton()->isHidden());

    // A format error on the same notice switches it back to the codec heading and shows the
    // conversion advice.
    harness.viewport.showPlayerError(PlayerErrorKind::FormatNotSupported, "av1");
    EXPECT_EQ(notice->headingText(), "Codec Notice");
    EXPECT_TRUE(notice->showsConversion());
    // Shown as written: "&&" is how a button shows one "&" instead of underlining the next letter.
    EXPECT_EQ(notice->dismissButton()->text(), "Dismiss && Continue Editing");
    // An empty mnemonic confirms the doubled ampersand leaves the button without an Alt shortcut.
    EXPECT_TRUE(QKeySequence::mnemonic(notice->dismissButton()->text()).isEmpty());
}

TEST(Overlays, DropAreaCountsDragsAndHandsOverDroppedFiles)
{
    VideoDropZone zone;
    QStringList dropped;
    // The zone hands dropped files over only through this callback, as a list of local paths.
    zone.onDropFiles = [&](const QStringList &files) {
        dropped = files;
    };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/movie.mkv"))});
    // Each call sends a fresh enter event and returns the drop action the zone accepted it with.
    auto enter = [&] {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&zone, &event);
        return event.dropAction();
    };
    auto leave = [&] {
        QDragLeaveEvent event;
        QApplication::sendEvent(&zone, &event);
    };
    EXPECT_EQ(enter(), Qt::CopyAction); // the copy effect is offered
    EXPECT_EQ(zone.dragCounter(), 1);
    EXPECT_TRUE(zone.highlighted());
    EXPECT_EQ(zone.headingText(), "Drop Video to Play Immediately");
    // Two leaves after a single enter: the counter stops at zero rather than going negative, and
    // the highlight and heading return to rest.
    leave();
    leave();
    EXPECT_EQ(zone.dragCounter(), 0); // never below zero
    EXPECT_FALSE(zone.highlighted());
    EXPECT_EQ(zone.headingText(), "Drop Video Here to Play");

    // A drop after an enter hands over the local path and also resets the counter and highlight,
    // with no leave event needed.
    enter();
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&zone, &drop);
    EXPECT_EQ(dropped, QStringList{"/tmp/movie.mkv"});
    EXPECT_EQ(zone.dragCounter(), 0);
    EXPECT_FALSE(zone.highlighted());
    EXPECT_EQ(zone.accessibleName(), "Video drop area");
}

TEST(Overlays, EmptyViewportShowsTheDropArea)
{
    VideoViewport viewport;
    viewport.resize(800, 450);
    int opened = 0;
    VideoViewport::Callbacks callbacks;
    callbacks.onOpenVideoFile = [&] {
        ++opened;
    };
    viewport.setCallbacks(callbacks);
    EXPECT_FALSE(viewport.dropZone()->isHidden());
    EXPECT_TRUE(viewport.overlays()->isHidden());
    viewport.setVideoSource(QStringLiteral("a.mp4"));
    EXPECT_TRUE(viewport.dropZone()->isHidden());
    viewport.setVideoSource(QString());
    EXPECT_FALSE(viewport.dropZone()->isHidden());
    // A left-button press on the drop area asks for a file through onOpenVideoFile.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport.dropZone(), &click);
    EXPECT_EQ(opened, 1);
}

} // namespace

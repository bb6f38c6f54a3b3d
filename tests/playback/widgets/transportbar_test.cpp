// The transport bar offscreen: which controls it shows for a state, what they call, and that a
// running clock leaves its layout alone.
#include "ui/playback/widgets/audiolevelmeter.h"
#include "ui/playback/widgets/hoverpreviewcard.h"
#include "ui/playback/widgets/speedmenu.h"
#include "ui/playback/widgets/transportbar.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veilcast::playback;

namespace {

// A window with room above the bar for the preview card, and a stand-in controller that
// records every intent.
struct TransportHarness
{
    QWidget window;
    TransportBar *bar = nullptr;
    // A copy of the bar's state that tests edit field by field and then push with apply().
    TransportState state;
    // Each vector records the arguments of one callback in call order; calls holds the names of
    // the argument-less callbacks.
    std::vector<double> seeks;
    std::vector<double> volumes;
    std::vector<double> rates;
    std::vector<bool> autoSkips;
    std::vector<std::string> quickCues;
    std::vector<std::string> calls;

    // Passing false leaves onToggleTimeline unset, and the bar hides its timeline button when that
    // callback is missing.
    explicit TransportHarness(bool withTimelineToggle = true)
    {
        window.resize(1000, 400);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The stretch pushes the bar to the window's bottom, leaving the space above it where the
        // hover preview card is placed.
        layout->addStretch(1);
        bar = new TransportBar(&window);
        layout->addWidget(bar);
        TransportCallbacks callbacks;
        callbacks.onTogglePlay = [this] {
            calls.push_back("play");
        };
        callbacks.onSeekMs = [this](double ms) {
            seeks.push_back(ms);
        };
        callbacks.onVolumeChange = [this](double volume) {
            volumes.push_back(volume);
        };
        callbacks.onToggleMute = [this] {
            calls.push_back("mute");
        };
        callbacks.onSetAutoSkip = [this](bool on) {
            autoSkips.push_back(on);
        };
        callbacks.onAddQuickCue = [this](const std::string &kind) {
            quickCues.push_back(kind);
        };
        callbacks.onToggleFullscreen = [this] {
            calls.push_back("fullscreen");
        };
        callbacks.onPlaybackRateChange = [this](double rate) {
            rates.push_back(rate);
        };
        if (withTimelineToggle)
            callbacks.onToggleTimeline = [this] {
                calls.push_back("timeline");
            };
        callbacks.onOpenSubtitleMenu = [this] {
            calls.push_back("subtitles");
        };
        bar->setCallbacks(callbacks);
        // A known 60 s duration makes the mini seek bar show from the start, since it stays hidden
        // while the duration is 0.
        state.durationMs = 60000;
        bar->setState(state);
        window.show();
        // Waiting for exposure gives widgets real geometry before tests click at pixel positions.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Looks up a bar child by object name; a missing one is reported as a failure naming it and
    // comes back null.
    template<typename T = QPushButton> T *find(const char *name) const
    {
        T *child = bar->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The bar only changes on setState, so a test edits state and then calls this.
    void apply() { bar->setState(state); }
};

TEST(TransportBar, TimelineButtonOnlyWithItsToggle)
{
    TransportHarness without(false);
    EXPECT_TRUE(without.find("timelineToggle")->isHidden());

    TransportHarness with;
    QPushButton *timeline = with.find("timelineToggle");
    EXPECT_FALSE(timeline->isHidden());
    EXPECT_EQ(timeline->text(), "Timeline");
    EXPECT_EQ(timeline->toolTip(), "Show Multi-Track Timeline");
    EXPECT_FALSE(timeline->property("highlighted").toBool());
    with.state.isTimelineVisible = true;
    with.apply();
    EXPECT_EQ(timeline->toolTip(), "Hide Multi-Track Timeline");
    EXPECT_TRUE(timeline->property("highlighted").toBool());
    QTest::mouseClick(timeline, Qt::LeftButton);
    EXPECT_EQ(with.calls, std::vector<std::string>{"timeline"});
}

TEST(TransportBar, MiniSeekBarOnlyWhileTheTimelineIsHiddenAndTheDurationKnown)
{
    struct Case
    {
        bool timelineVisible;
        double durationMs;
        bool shown;
    };
    TransportHarness harness;
    MiniSeekBar *seekBar = harness.bar->miniSeekBar();
    // The last case repeats the first, showing the bar comes back after being hidden by the cases
    // before it.
    for (const Case &c : {Case{false, 60000, true}, Case{true, 60000, false}, Case{false, 0, false},
                          Case{true, 0, false}, Case{false, 60000, true}}) {
        harness.state.isTimelineVisible = c.timelineVisible;
        harness.state.durationMs = c.durationMs;
        harness.apply();
        EXPECT_EQ(!seekBar->isHidden(), c.shown) << c.timelineVisible << " " << c.durationMs;
    }
    EXPECT_EQ(seekBar->toolTip(), "Click or scrub playback");
    QApplication::processEvents();
    // The window is 1000 px wide with zero margins, so the seek bar spans the full 1000 px.
    ASSERT_EQ(seekBar->width(), 1000);
    // x = 250 of 1000 px is a quarter of 60000 ms, giving 15000; x = 0 gives 0.
    QTest::mouseClick(seekBar, Qt::LeftButton, {}, QPoint(250, 5));
    QTest::mouseClick(seekBar, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(harness.seeks, (std::vector<double>{15000, 0}));
}

TEST(TransportBar, SeekButtonsStepFromTheClockAndLeaveTheClampToTheController)
{
    struct Case
    {
        const char *button;
        const char *tooltip;
        const char *accessibleName;
        double target;
    };
    TransportHarness harness;
    harness.state.currentTimeMs = 3000;
    harness.apply();
    // From 3000 ms the 5 s buttons give -2000 and 8000 with no clamp; the frame buttons step by
    // 33.33 ms, giving 2966.67 and 3033.33.
    for (const Case &c : {Case{"rewind", "Rewind 5s (Left Arrow / J)", "Rewind 5 seconds", -2000},
                          Case{"previousFrame", "Previous Frame (,)", "Previous frame", 2966.67},
                          Case{"nextFrame", "Next Frame (.)", "Next frame", 3033.33},
                          Case{"forward", "Forward 5s (Right Arrow / L)", "Forward 5 seconds", 8000}}) {
        QPushButton *button = harness.find(c.button);
        EXPECT_EQ(button->toolTip(), c.tooltip);
        EXPECT_EQ(button->accessibleName(), c.accessibleName);
        harness.seeks.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(harness.seeks.size(), 1u) << c.button;
        EXPECT_NEAR(harness.seeks[0], c.target, 1e-9) << c.button;
    }
    // The readout shows current time and duration as mm:ss.mmm.
    EXPECT_EQ(harness.bar->readout(), "00:03.000 / 01:00.000");
}

TEST(TransportBar, PlayButtonFollowsThePlayState)
{
    TransportHarness harness;
    QPushButton *play = harness.find("playPause");
    EXPECT_EQ(play->toolTip(), "Play (Space / K)");
    harness.state.isPlaying = true;
    harness.apply();
    EXPECT_EQ(play->toolTip(), "Pause (Space / K)");
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(harness.calls, std::vector<std::string>{"play"});
}

// The quick-add group stays hidden outside studio mode and hides again when the mode goes back to
// player.
TEST(TransportBar, QuickAddOnlyInStudioMode)
{
    TransportHarness harness;
    QWidget *quickAdd = harness.find<QWidget>("quickAdd");
    EXPECT_TRUE(quickAdd->isHidden());
    harness.state.mode = "studio";
    harness.apply();
    EXPECT_FALSE(quickAdd->isHidden());
    EXPECT_EQ(harness.find<QLabel>("quickAddCaption")->text(), "Quick Add:");
    struct Case
    {
        const char *button;
        const char *text;
        const char *tooltip;
    };
    for (const Case &c : {Case{"addSkip", "+ Skip", "Mark section to auto-skip"},
                          Case{"addBlur", "+ Blur Box", "Add blur censor box"},
                          Case{"addBleep", "+ Bleep Audio", "Add audio bleep/mute"}}) {
        QPushButton *button = harness.find(c.button);
        EXPECT_EQ(button->text(), c.text);
        EXPECT_EQ(button->toolTip(), c.tooltip);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Each quick-add button reports its cue kind as a plain string, in the order clicked.
    EXPECT_EQ(harness.quickCues, (std::vector<std::string>{"skip", "blur", "bleep"}));
    harness.state.mode = "player";
    harness.apply();
    EXPECT_TRUE(quickAdd->isHidden());
}

TEST(TransportBar, AutoSkipVolumeAndSubtitleControls)
{
    TransportHarness harness;
    QPushButton *autoSkip = harness.find("autoSkipToggle");
    EXPECT_EQ(autoSkip->text(), "Auto-Skip: ON");
    EXPECT_EQ(autoSkip->toolTip(), "Toggle Auto-Skip (automatically jumps past sensitive scenes)");
    // A click reports the opposite of the shown setting but leaves the label alone; the label
    // follows only once the state is applied.
    QTest::mouseClick(autoSkip, Qt::LeftButton);
    harness.state.autoSkip = false;
    harness.apply();
    EXPECT_EQ(autoSkip->text(), "Auto-Skip: OFF");
    QTest::mouseClick(autoSkip, Qt::LeftButton);
    EXPECT_EQ(harness.autoSkips, (std::vector<bool>{false, true}));

    QSlider *volume = harness.find<QSlider>("volumeSlider");
    harness.state.volume = 0.35;
    harness.apply();
    // The slider counts in steps of 0.05, so a volume of 0.35 shows as 7.
    EXPECT_EQ(volume->value(), 7);
    harness.state.isMuted = true;
    harness.apply();
    EXPECT_EQ(volume->value(), 0) << "the slider shows 0 while muted";
    EXPECT_TRUE(harness.volumes.empty()) << "showing a state is not a change of volume";
    // One single step from the muted 0 moves the slider to 1, reported as a volume of 0.05.
    volume->triggerAction(QSlider::SliderSingleStepAdd);
    EXPECT_EQ(harness.volumes, std::vector<double>{0.05});
    QTest::mouseClick(harness.find("muteToggle"), Qt::LeftButton);

    QPushButton *subtitles = harness.find("subtitlesButton");
    EXPECT_EQ(subtitles->text(), "CC");
    EXPECT_EQ(subtitles->toolTip(), "Subtitles & Caption Styling");
    EXPECT_EQ(subtitles->accessibleName(), "Subtitles & Caption Styling");
    EXPECT_FALSE(subtitles->property("highlighted").toBool());
    harness.state.hasActiveSubtitleTrack = true;
    harness.apply();
    EXPECT_TRUE(subtitles->property("highlighted").toBool());
    QTest::mouseClick(subtitles, Qt::LeftButton);
    EXPECT_EQ(harness.calls, (std::vector<std::string>{"mute", "subtitles"}));
}

TEST(TransportBar, SpeedMenuTicksThePresentRate)
{
    TransportHarness harness;
    SpeedMenu *speed = harness.bar->speedMenu();
    EXPECT_EQ(speed->toolTip(), "Playback Speed & Fullscreen");
    // Walks every preset rate, finds its item by the name "rate " plus its text, and collects
    // those whose tick is visible within the item.
    auto ticked = [speed] {
        QStringList rates;
        for (double rate : SpeedMenu::kRates) {
            auto *item = speed->popup()->findChild<QPushButton *>(QStringLiteral("rate ")
                                                                  + SpeedMenu::rateText(rate));
            EXPECT_EQ(item->text(), SpeedMenu::rateText(rate));
            if (item->findChild<QLabel *>(QStringLiteral("rateCheck"))->isVisibleTo(item))
                rates << item->text();
        }
        return rates;
    };
    // A rate set before the pop-up was ever opened is the one it ticks.
    harness.state.playbackRate = 1.5;
    harness.apply();
    QTest::mouseClick(speed, Qt::LeftButton);
    ASSERT_TRUE(speed->isPopupOpen());
    EXPECT_EQ(speed->popup()->findChild<QLabel *>(QStringLiteral("speedCaption"))->text(), "Speed");
    EXPECT_EQ(ticked(), QStringList{"1.5x"});
    // Picking a rate reports it and closes the pop-up; the tick moves only once the new rate comes
    // back through the state.
    QTest::mouseClick(speed->popup()->findChild<QPushButton *>(QStringLiteral("rate 2x")), Qt::LeftButton);
    EXPECT_EQ(harness.rates, std::vector<double>{2});
    EXPECT_FALSE(speed->isPopupOpen());
    harness.state.playbackRate = 2;
    harness.apply();
    EXPECT_EQ(ticked(), QStringList{"2x"});
    EXPECT_EQ(SpeedMenu::rateText(0.75), "0.75x");

    // The fullscreen entry shares the same pop-up and closes it after reporting.
    speed->openPopup();
    QTest::mouseClick(speed->popup()->findChild<QPushButton *>(QStringLiteral("fullscreen")), Qt::LeftButton);
    EXPECT_EQ(harness.calls, std::vector<std::string>{"fullscreen"});
    EXPECT_FALSE(speed->isPopupOpen());
}

// Paints the whole surface one colour, as the frame requester draws a frame.
void drawSolid(veilcast::media::FrameSurface &surface, QRgb colour)
{
    // The frame is 64 × 36 at 4 bytes per pixel, so each row's stride is 256 bytes.
    auto frame = std::make_shared<veilcast::media::VideoFrame>();
    frame->width = 64;
    frame->height = 36;
    frame->stride = 64 * 4;
    frame->pixels.resize(static_cast<size_t>(frame->stride) * 36);
    for (size_t i = 0; i < frame->pixels.size(); i += 4) {
        // Bytes go blue, green, red, then an opaque alpha of 255.
        frame->pixels[i] = static_cast<std::uint8_t>(qBlue(colour));
        frame->pixels[i + 1] = static_cast<std::uint8_t>(qGreen(colour));
        frame->pixels[i + 2] = static_cast<std::uint8_t>(qRed(colour));
        frame->pixels[i + 3] = 255;
    }
    surface.drawFrame(frame);
}

TEST(TransportBar, HoverShowsThePreviewCardAboveTheSeekBar)
{
    TransportHarness harness;
    std::vector<double> requests;
    TransportCallbacks callbacks;
    // This callbacks object replaces the harness's own, so seeks are re-recorded here to check
    // that hovering does not seek.
    callbacks.onSeekMs = [&harness](double ms) {
        harness.seeks.push_back(ms);
    };
    // The requester checks the card's 180 × 101 surface, 16:9 at 180 px wide, paints it red and
    // reports it drawn straight away.
    callbacks.onRequestFrame
        = [&requests](double seconds, std::shared_ptr<veilcast::media::FrameSurface> surface,
                      std::function<void()> onDrawn) {
              requests.push_back(seconds);
              EXPECT_EQ(surface->width(), 180);
              EXPECT_EQ(surface->height(), 101);
              drawSolid(*surface, qRgb(200, 30, 30));
              onDrawn();
          };
    harness.bar->setCallbacks(callbacks);
    auto cue = [](const char *json) {
        return veilcast::model::Cue(veilcast::model::Json::parse(json));
    };
    harness.state.videoSource = QStringLiteral("film.mp4");
    harness.state.cues = {cue(R"({"type":"skip","action":"skip","startMs":10000,"endMs":20000})"),
                          cue(R"({"type":"audio","action":"bleep","startMs":14000,"endMs":16000})"),
                          cue(R"({"type":"video","action":"blur","startMs":0,"endMs":60000})")};
    harness.apply();
    QApplication::processEvents();
    MiniSeekBar *seekBar = harness.bar->miniSeekBar();
    ASSERT_EQ(seekBar->width(), 1000);

    // Hovering x = 250 of 1000 px over 60 s asks for the frame at 15 s, passed in seconds.
    QTest::mouseMove(seekBar, QPoint(250, 5));
    HoverPreviewCard *card = harness.bar->hoverPreviewCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    // The card belongs to the window rather than the bar, so it can be drawn in the space above
    // the bar.
    EXPECT_EQ(card->parentWidget(), &harness.window);
    EXPECT_EQ(requests, std::vector<double>{15});
    EXPECT_EQ(card->badgeTexts(), (QStringList{"SKIP", "BLEEP"}));
    EXPECT_EQ(card->timeText(), "00:15");
    EXPECT_EQ(card->aspectText(), "1.78:1");
    EXPECT_FALSE(card->showsNoVideo());
    EXPECT_TRUE(harness.seeks.empty()) << "hovering does not seek";

    // Centred on the spot, its picture's bottom edge and arrow 12 px above the seek bar.
    const QPoint barTop = seekBar->mapTo(&harness.window, QPoint(0, 0));
    // The picture starts one pixel into the card on each side, so its top-left corner maps from
    // (1, 1).
    const QRect picture(card->mapTo(&harness.window, QPoint(1, 1)), card->pictureSize());
    // Centred on the hover spot: 250 minus half the 180 px picture gives 160.
    EXPECT_EQ(picture.left(), 250 - 90);
    EXPECT_EQ(card->pictureSize(), QSize(180, 101));
    EXPECT_EQ(card->geometry().bottom() + 1, barTop.y() - HoverPreviewCard::kGap + 6);
    // The arrow sits at the picture's centre, 90 px plus the one-pixel offset.
    EXPECT_EQ(card->arrowX(), 1 + 90);
    const QImage shown = card->grab().toImage();
    EXPECT_EQ(shown.pixelColor(1 + 90, 1 + 60), QColor(200, 30, 30))
        << "the requested frame fills the picture";

    // At x = 995 the card is pushed left to stay inside the window, and its arrow shifts right but
    // stops at 90 % of the 180 px picture, 162.
    QTest::mouseMove(seekBar, QPoint(995, 5));
    EXPECT_EQ(card->mapTo(&harness.window, QPoint(1, 0)).x(), 812);
    EXPECT_EQ(card->arrowX(), 1 + 162) << "the arrow stops at 90 %";
    EXPECT_EQ(card->badgeTexts(), QStringList{"BLUR"});
    // 995/1000 of 60 s is 59.7 s, shown in whole seconds as 00:59, and this new hover makes a
    // second frame request.
    EXPECT_EQ(card->timeText(), "00:59");
    EXPECT_EQ(requests.size(), 2u);

    // A Leave event on the seek bar hides the card.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(seekBar, &leave);
    EXPECT_FALSE(card->isVisible());

    // Showing the timeline hides the seek bar, and a hidden seek bar raises no preview.
    harness.state.isTimelineVisible = true;
    harness.apply();
    QTest::mouseMove(seekBar, QPoint(500, 5));
    EXPECT_FALSE(card->isVisible()) << "no preview from a hidden seek bar";
}

TEST(TransportBar, PreviewSaysNoVideoUntilThereIsASource)
{
    TransportHarness harness;
    std::vector<double> requests;
    TransportCallbacks callbacks;
    callbacks.onRequestFrame
        = [&requests](double seconds, std::shared_ptr<veilcast::media::FrameSurface>, std::function<void()>) {
              requests.push_back(seconds);
          };
    harness.bar->setCallbacks(callbacks);
    // A portrait 1080 × 1920 video makes the 180 px wide picture 180 × 1920 / 1080 = 320 tall,
    // with an aspect of 0.5625, shown as 0.56:1.
    harness.state.videoWidth = 1080;
    harness.state.videoHeight = 1920;
    harness.apply();
    QApplication::processEvents();
    // x = 100 of 1000 px over 60 s is the 6 s that is requested once a source arrives.
    QTest::mouseMove(harness.bar->miniSeekBar(), QPoint(100, 5));
    HoverPreviewCard *card = harness.bar->hoverPreviewCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->showsNoVideo());
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(card->pictureSize(), QSize(180, 320)) << "a portrait video makes a tall card";
    EXPECT_EQ(card->aspectText(), "0.56:1");

    harness.state.videoSource = QStringLiteral("film.mp4");
    harness.apply();
    EXPECT_EQ(requests, std::vector<double>{6}) << "the new source is asked for the hovered frame";
    EXPECT_FALSE(card->showsNoVideo());
}

TEST(TransportBar, ClicksLeaveTheFocusWithTheWindow)
{
    TransportHarness harness;
    harness.window.setFocus();
    for (QWidget *control : harness.bar->findChildren<QWidget *>()) {
        // StrongFocus includes ClickFocus, so this flags any control that a click would focus.
        if (!(control->focusPolicy() & Qt::ClickFocus))
            continue;
        ADD_FAILURE() << control->objectName().toStdString() << " takes the focus on a click";
    }
    QTest::mouseClick(harness.find("forward"), Qt::LeftButton);
    EXPECT_FALSE(harness.bar->isAncestorOf(QApplication::focusWidget()));
}

TEST(TransportBar, ARunningClockDoesNotRelayout)
{
    TransportHarness harness;
    harness.state.isPlaying = true;
    harness.apply();
    // The short wait lets layout requests already queued by the earlier state changes run before
    // the watch starts counting.
    QTest::qWait(50);
    struct LayoutWatch : QObject
    {
        int requests = 0;
        // Counts layout requests reaching the bar or the window and lets every event through.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::LayoutRequest)
                ++requests;
            return false;
        }
    } watch;
    harness.bar->installEventFilter(&watch);
    harness.window.installEventFilter(&watch);
    const QRect readout = harness.find<QLabel>("timeReadout")->geometry();
    // 30 steps of 20 ms from 1000 end at 1600, which the last check reads back as 00:01.600.
    for (int frame = 1; frame <= 30; ++frame) {
        harness.state.currentTimeMs = 1000 + frame * 20;
        harness.apply();
        QApplication::processEvents();
    }
    EXPECT_EQ(watch.requests, 0);
    EXPECT_EQ(harness.find<QLabel>("timeReadout")->geometry(), readout);
    EXPECT_EQ(harness.bar->readout(), "00:01.600 / 01:00.000");
}

} // namespace

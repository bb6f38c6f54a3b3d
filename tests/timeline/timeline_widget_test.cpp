// The timeline as a person uses it: pointer presses, drags, the wheel, the header switches and the
// range bar, on the offscreen platform.
#include "tests/workspace/fakeplayback.h"
#include "ui/timeline/core/timelinerows.h"
#include "ui/timeline/widgets/lanegeometry.h"
#include "ui/timeline/widgets/timeline.h"
#include "ui/timeline/widgets/timelineheaders.h"
#include "ui/timeline/widgets/timelinelanes.h"
#include "ui/timeline/widgets/timelinezoombar.h"
#include "ui/workspace/core/keyvaluestore.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/studiobindings.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace veilcast::timeline {
namespace {

// Only id, type, action and span vary between tests; category and severity are fixed for every cue
// built here.
model::Cue cue(const std::string &id, const std::string &type, const std::string &action, double start,
               double end)
{
    return model::Cue::make(id, type, action, start, end, "nudity", "high");
}

// Every action the timeline sends, as text, in order.
struct Recorder
{
    // Each callback appends one short text, so a test can compare the whole sequence with one
    // vector equality. Gestures show as "begin" … "end".
    std::vector<std::string> calls;
    // Cue and subtitle time updates both land here, in call order, so back() is the latest span
    // proposed during a drag.
    std::vector<std::pair<double, double>> times; // of each time update
    // Seek times are kept unrounded so tests can compare them within one pixel's worth of time.
    std::vector<double> seeks;

    // The callbacks capture this, so the Recorder must stay alive for as long as the Timeline may
    // call them.
    TimelineActions actions()
    {
        TimelineActions a;
        // An absent id is recorded as "none", so a deselection shows as "cue none" or "line none".
        auto text = [](const std::optional<std::string> &id) {
            return id ? *id : std::string("none");
        };
        a.onSeekMs = [this](double ms) {
            // The text is rounded to whole ms, e.g. 1999.6 becomes "seek 2000". The exact value
            // goes into seeks.
            calls.push_back("seek " + std::to_string(std::lround(ms)));
            seeks.push_back(ms);
        };
        a.onSelectCue = [this, text](const auto &id) {
            calls.push_back("cue " + text(id));
        };
        a.onSelectSubtitle = [this, text](const auto &id) {
            calls.push_back("line " + text(id));
        };
        a.onUpdateCueTimes = [this](const std::string &id, double s, double e) {
            calls.push_back("times " + id);
            times.emplace_back(s, e);
        };
        a.onUpdateSubtitleTimes = [this](const std::string &id, double s, double e) {
            calls.push_back("line times " + id);
            times.emplace_back(s, e);
        };
        a.onAddRangedCue = [this](const std::string &kind, double s, double e, int lane) {
            // Times are rounded for the text, e.g. "add skip 2000 5000 0"; the last field is the
            // lane.
            calls.push_back("add " + kind + " " + std::to_string(std::lround(s)) + " "
                            + std::to_string(std::lround(e)) + " " + std::to_string(lane));
        };
        a.onDeleteCue = [this](const std::string &id) {
            calls.push_back("delete " + id);
        };
        a.onSetInPointMs = [this](std::optional<double> ms) {
            // Records only whether a point was set or cleared, not its value.
            calls.push_back(ms ? "in" : "in none");
        };
        a.onSetOutPointMs = [this](std::optional<double> ms) {
            calls.push_back(ms ? "out" : "out none");
        };
        a.onToggleTrackLock = [this](const std::string &key) {
            calls.push_back("lock " + key);
        };
        a.onToggleTrackVisible = [this](const std::string &key) {
            calls.push_back("visible " + key);
        };
        a.onToggleTrackMute = [this](const std::string &key) {
            calls.push_back("mute " + key);
        };
        a.onBeginGesture = [this] {
            calls.push_back("begin");
        };
        a.onEndGesture = [this] {
            calls.push_back("end");
        };
        return a;
    }
    // Checks membership anywhere in the recorded calls, ignoring order and repeats.
    bool has(const std::string &call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

// Every test starts from a 1240×320 shown timeline in studio mode with 10 s of media. It holds a
// video blur at 2000–4000 and an audio bleep at 6000–7000.
struct TimelineFixture : ::testing::Test
{
    // Members are built in declaration order, so the store exists before the Timeline takes its
    // address.
    workspace::MemoryKeyValueStore store;
    Timeline timeline{&store};
    Recorder recorder;
    // Tests edit these inputs and then call apply(). The Recorder never feeds selections or times
    // back into them.
    TimelineInputs in;

    void SetUp() override
    {
        timeline.setActions(recorder.actions());
        // The width fixes the content width, so pixel distances below convert to ms through
        // pxPerMs().
        timeline.resize(1240, 320);
        timeline.show(); // lays the parts out
        in.durationMs = 10000;
        in.isStudioMode = true;
        in.cues = {cue("blur-1", "video", "blur", 2000, 4000), cue("bleep-1", "audio", "bleep", 6000, 7000)};
        timeline.setInputs(in);
    }
    // setInputs is given the whole set of inputs each time, so a test edits in and pushes it
    // again.
    void apply() { timeline.setInputs(in); }
    TimelineLanes &lanes() { return *timeline.lanes(); }
    // Returns the first row of that kind in the current model. Throwing makes a missing row fail
    // the test instead of hitting a wrong row.
    const TimelineRow &row(RowKind kind)
    {
        for (const TimelineRow &r : timeline.model().rows)
            if (r.kind == kind)
                return r;
        throw std::runtime_error("no such row");
    }
    // A point in the lanes at a time, in the middle of a row.
    QPoint at(double ms, RowKind kind)
    {
        // x comes from the model's own time-to-x mapping; y is the row's top plus half its height.
        const TimelineRow &r = row(kind);
        return QPoint(static_cast<int>(std::lround(timeline.model().xOf(ms))),
                      static_cast<int>(rowY(timeline.model(), r) + r.height / 2));
    }
    // Press at one point, move through the others, release at the last.
    void drag(QPoint from, std::vector<QPoint> through)
    {
        // All points are in the lanes widget's own coordinates.
        QTest::mousePress(&lanes(), Qt::LeftButton, {}, from);
        for (QPoint p : through)
            QTest::mouseMove(&lanes(), p);
        // With no intermediate points, the release lands on the press point, a pure click.
        QTest::mouseRelease(&lanes(), Qt::LeftButton, {}, through.empty() ? from : through.back());
    }
    // ms to pixels at the current zoom; e.g. 1000 px of content over 10000 ms is 0.1 px per ms.
    double pxPerMs() { return timeline.model().contentWidth() / timeline.model().effectiveDurationMs(); }
};

// A 3 px move stays within the four-pixel click radius. The gesture begins and ends with no time
// update. The click then selects the cue, clears the subtitle selection and seeks to the cue's
// start (2000), not the pressed 3000.
TEST_F(TimelineFixture, aPressAndReleaseWithinFourPixelsSelectsAndSeeksWithoutMoving)
{
    const QPoint body = at(3000, RowKind::SimpleVisual);
    drag(body, {body + QPoint(3, 0)});
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"begin", "end", "cue blur-1", "line none", "seek 2000"}));
}

TEST_F(TimelineFixture, aMoveOfFivePixelsMovesTheBlockEveryStepAndDoesNotSelect)
{
    const QPoint body = at(3000, RowKind::SimpleVisual);
    // The first 5 px step leaves the click radius, so both moves send a time update.
    drag(body, {body + QPoint(5, 0), body + QPoint(40, 0)});
    EXPECT_FALSE(recorder.has("cue blur-1"));
    ASSERT_EQ(recorder.times.size(), 2u);
    // The last start is 2000 plus 40 px in ms, with 1 ms allowed for rounding of the pixel
    // position. The length stays exactly 2000.
    const double shift = 40 / pxPerMs();
    EXPECT_NEAR(recorder.times.back().first, 2000 + shift, 1);
    EXPECT_NEAR(recorder.times.back().second - recorder.times.back().first, 2000, 1e-6);
    EXPECT_EQ(recorder.calls.front(), "begin");
    EXPECT_EQ(recorder.calls.back(), "end");
    EXPECT_FALSE(lanes().snapLineMs()) << "the snap line goes when the button is released";
}

TEST_F(TimelineFixture, dragsKeepTheirBoundsWhateverThePointerDoes)
{
    struct Case
    {
        const char *what;
        double grabMs;
        int dx;
        double start, end;
    };
    // 5000 px lies far outside the 1240 px widget, so every case reaches its clamp.
    const int far = 5000;
    // Grabbing at 2000 or 4000 hits blur-1's start or end edge and trims it; grabbing at 3000 hits
    // its body and moves it. 200 ms is the shortest length kept.
    const Case cases[] = {
        {"start trimmed past the end stops 200 ms before it", 2000, far, 3800, 4000},
        {"end trimmed past the media stops at its end", 4000, far, 2000, 10000},
        {"end trimmed left stops 200 ms after the start", 4000, -far, 2000, 2200},
        {"moved past the left edge pins the start at 0", 3000, -far, 0, 2000},
        {"moved past the right edge pins the end at the media's end", 3000, far, 8000, 10000},
    };
    for (const Case &c : cases) {
        // Each case starts again from the input span 2000–4000, since recorded times never reach
        // the inputs.
        recorder.times.clear();
        const QPoint grab = at(c.grabMs, RowKind::SimpleVisual);
        // The 10 px first step leaves the click radius before the far move.
        drag(grab, {grab + QPoint(10, 0), grab + QPoint(c.dx, 0)});
        ASSERT_FALSE(recorder.times.empty()) << c.what;
        EXPECT_NEAR(recorder.times.back().first, c.start, 1e-6) << c.what;
        EXPECT_NEAR(recorder.times.back().second, c.end, 1e-6) << c.what;
    }
}

TEST_F(TimelineFixture, aMovedBlockSnapsToThePlayheadAndShowsTheSnapLineWhileHeld)
{
    // The playhead is 3000 ms right of the block's start.
    in.currentTimeMs = 5000;
    apply();
    const QPoint body = at(3000, RowKind::SimpleVisual);
    // The start lands 3 px short of the playhead: within the 10 px threshold.
    const int dx = static_cast<int>(std::lround(3000 * pxPerMs())) - 3;
    // Press and move are sent apart from the release so the snap line can be checked while the
    // button is held.
    QTest::mousePress(&lanes(), Qt::LeftButton, {}, body);
    QTest::mouseMove(&lanes(), body + QPoint(dx, 0));
    ASSERT_FALSE(recorder.times.empty());
    // Snapping the start to 5000 shifts the whole block and keeps its 2000 ms length, so the end
    // becomes 7000.
    EXPECT_DOUBLE_EQ(recorder.times.back().first, 5000);
    EXPECT_DOUBLE_EQ(recorder.times.back().second, 7000);
    EXPECT_EQ(lanes().snapLineMs(), 5000.0);
    QTest::mouseRelease(&lanes(), Qt::LeftButton, {}, body + QPoint(dx, 0));
    EXPECT_FALSE(lanes().snapLineMs());
}

TEST_F(TimelineFixture, lockedRowsAndOtherModesScrubButStillSelectOnAClick)
{
    for (bool locked : {true, false}) {
        // A locked row in the studio; an unlocked row outside it.
        in.isStudioMode = locked;
        // Settings are reset each pass so the lock from the first pass does not carry into the
        // second.
        in.trackSettings = {};
        if (locked)
            in.trackSettings.locked.insert("simple-visual");
        apply();
        recorder.calls.clear();
        recorder.seeks.clear();
        const QPoint body = at(3000, RowKind::SimpleVisual);
        // A 2 px move is within the click radius.
        drag(body, {body + QPoint(2, 0)});
        EXPECT_FALSE(recorder.has("begin")) << "no drag starts";
        ASSERT_FALSE(recorder.seeks.empty());
        // The press seeks to the pressed time (3000, within a pixel). The click then selects and
        // seeks to the cue start (2000), which is the last call.
        EXPECT_NEAR(recorder.seeks.front(), 3000, 1 / pxPerMs()) << "the press scrubs";
        EXPECT_TRUE(recorder.has("cue blur-1"));
        EXPECT_EQ(recorder.calls.back(), "seek 2000");
    }
}

TEST_F(TimelineFixture, scrubbingSeeksOnPressAndOnEveryMoveUntilRelease)
{
    // 5000 falls between blur-1 (ends 4000) and bleep-1 (starts 6000), so the press hits no block
    // and scrubs.
    const QPoint empty = at(5000, RowKind::SimpleVisual);
    QTest::mousePress(&lanes(), Qt::LeftButton, {}, empty);
    QTest::mouseMove(&lanes(), at(8000, RowKind::SimpleVisual));
    QTest::mouseRelease(&lanes(), Qt::LeftButton, {}, at(8000, RowKind::SimpleVisual));
    // This move comes after the release, so it must not seek.
    QTest::mouseMove(&lanes(), at(9000, RowKind::SimpleVisual));
    ASSERT_EQ(recorder.seeks.size(), 2u) << "no seek after the release";
    EXPECT_NEAR(recorder.seeks[0], 5000, 1 / pxPerMs());
    EXPECT_NEAR(recorder.seeks[1], 8000, 1 / pxPerMs());
}

TEST_F(TimelineFixture, headerSwitchesActOnTheirOwnRowAndShowTheirState)
{
    // Maps a row kind to its index in the model's rows and asks the headers for that index.
    // Returns nullptr when the row is absent.
    auto header = [&](RowKind kind) {
        const auto &rows = timeline.model().rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind)
                return timeline.headers()->headerOf(static_cast<int>(i));
        return static_cast<RowHeader *>(nullptr);
    };
    RowHeader *visual = header(RowKind::SimpleVisual);
    ASSERT_TRUE(visual);
    EXPECT_EQ(visual->button(RowSwitch::Visibility)->toolTip(), "Hide / Disable Channel");
    // A click only reports the toggle. The new tooltips are checked after the settings are fed
    // back through apply().
    QTest::mouseClick(visual->button(RowSwitch::Visibility), Qt::LeftButton);
    QTest::mouseClick(header(RowKind::Audio)->button(RowSwitch::Bypass), Qt::LeftButton);
    QTest::mouseClick(header(RowKind::Video)->button(RowSwitch::Lock), Qt::LeftButton);
    // Each switch reports its own row's key: visibility as "visible", bypass as "mute", lock as
    // "lock".
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"visible simple-visual", "mute audio", "lock video"}));
    in.trackSettings.hidden.insert("simple-visual");
    in.trackSettings.bypassed.insert("audio");
    in.trackSettings.locked.insert("video");
    apply();
    EXPECT_EQ(header(RowKind::SimpleVisual)->button(RowSwitch::Visibility)->toolTip(),
              "Show / Enable Channel");
    EXPECT_EQ(header(RowKind::Audio)->button(RowSwitch::Bypass)->toolTip(), "Bypassed (Filters inactive)");
    EXPECT_EQ(header(RowKind::Video)->button(RowSwitch::Lock)->toolTip(), "Unlock Track");
}

TEST_F(TimelineFixture, theRangeBarAddsACueOverTheRangeAndClearsIt)
{
    // The points are given in reverse order; the range runs from 2000 to 5000, so 3.0 s.
    in.points = {5000, 2000};
    apply();
    ASSERT_FALSE(timeline.rangeBar()->isHidden());
    EXPECT_EQ(timeline.rangeText(), "Range 3.0s:");
    QPushButton *skip = nullptr;
    // The skip button is found by its text among the range bar's buttons.
    for (QPushButton *button : timeline.rangeBar()->findChildren<QPushButton *>())
        if (button->text() == "+ Skip")
            skip = button;
    ASSERT_TRUE(skip);
    QTest::mouseClick(skip, Qt::LeftButton);
    // Adds a skip over the range on lane 0, then clears both points.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"add skip 2000 5000 0", "in none", "out none"}));

    // 50 ms apart is no range: a header menu adds at the playhead and leaves the points.
    in.points = {1000, 1050};
    // The blur added at the playhead would run past the media, so it ends at 10000.
    in.currentTimeMs = 9000;
    apply();
    EXPECT_TRUE(timeline.rangeBar()->isHidden());
    recorder.calls.clear();
    timeline.addCue("blur");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"add blur 9000 10000 0"}));
}

TEST_F(TimelineFixture, theRowModeIsRememberedAndTheProModeGivesOneRowPerLayer)
{
    // A second video blur gives pro mode two visual layers beside the one audio layer.
    in.cues.push_back(cue("blur-2", "video", "blur", 500, 900));
    apply();
    // Switching to pro writes "pro" to the shared store.
    timeline.headers()->proButton()->click();
    EXPECT_EQ(store.read(kRowModeKey), "pro");
    EXPECT_EQ(timeline.headers()->countText(), "3 Layers");
    std::vector<std::string> badges;
    for (const TimelineRow &r : timeline.model().rows)
        if (r.kind == RowKind::Layer)
            badges.push_back(r.badge);
    EXPECT_EQ(badges, (std::vector<std::string>{"L1", "L2", "A1"}));

    // A new Timeline on the same store reads the stored mode when it is built.
    Timeline again(&store);
    EXPECT_TRUE(again.isProMode());
    // Any stored value other than "pro" falls back to the non-pro mode.
    store.write(kRowModeKey, "layers");
    Timeline unknown(&store);
    EXPECT_FALSE(unknown.isProMode());
}

TEST_F(TimelineFixture, theWheelZoomsAroundThePointerAndShiftScrollsSideways)
{
    const QPoint pointer = at(5000, RowKind::SimpleVisual);
    const double before = timeline.model().timeAt(pointer.x());
    // A +120 y delta is one wheel notch up, with no modifier, so it zooms.
    QWheelEvent up(pointer, lanes().mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&lanes(), &up);
    // One notch from zoom 1 gives 1.3, the first wheel step.
    EXPECT_DOUBLE_EQ(timeline.model().zoom, 1.3);
    // The scroll is adjusted so the time under the pointer stays within 1 ms of where it was.
    EXPECT_NEAR(timeline.model().timeAt(pointer.x()), before, 1);
    EXPECT_EQ(timeline.zoomBar()->factorText(), "1.3x");

    const double left = timeline.model().scrollLeft;
    // With Shift held, a notch down scrolls the view right instead of zooming.
    QWheelEvent sideways(pointer, lanes().mapToGlobal(pointer), {}, QPoint(0, -120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&lanes(), &sideways);
    EXPECT_DOUBLE_EQ(timeline.model().zoom, 1.3);
    EXPECT_GT(timeline.model().scrollLeft, left);
}

TEST_F(TimelineFixture, theSubtitlesRowComesWithLinesAndItsBlocksDragAsLines)
{
    // Five rows: video, audio and the three simple rows. The subtitles row appears only when there
    // are lines.
    EXPECT_EQ(timeline.model().rows.size(), 5u) << "no subtitles row without lines";
    // Fields: id, start, end, text.
    in.subtitles = {{"sub-1", 1000, 2500, "Hello"}};
    apply();
    ASSERT_EQ(row(RowKind::Subtitles).count, 1u);
    const QPoint body = at(1500, RowKind::Subtitles);
    drag(body, {body + QPoint(20, 0)});
    EXPECT_TRUE(recorder.has("line times sub-1"));
    recorder.calls.clear();
    // An empty path is a click. It selects the line and clears the cue selection.
    drag(body, {});
    EXPECT_TRUE(recorder.has("line sub-1"));
    EXPECT_TRUE(recorder.has("cue none"));
}

TEST_F(TimelineFixture, keysWalkTheCuesInTimeOrderAndNameThem)
{
    lanes().setFocus();
    // With nothing selected, Down picks the earliest cue.
    QTest::keyClick(&lanes(), Qt::Key_Down);
    EXPECT_TRUE(recorder.has("cue blur-1"));
    // The selection comes only from the inputs, so it is fed back before the next Down moves on to
    // bleep-1.
    in.selectedCueId = "blur-1";
    apply();
    QTest::keyClick(&lanes(), Qt::Key_Down);
    EXPECT_TRUE(recorder.has("cue bleep-1"));
    // The lanes' accessible description names the selected cue, starting with its type.
    EXPECT_TRUE(lanes().accessibleDescription().startsWith("Audio cue, "));
    QTest::keyClick(&lanes(), Qt::Key_Plus);
    EXPECT_GT(timeline.model().zoom, 1);
    // Key 0 resets the zoom to 1.
    QTest::keyClick(&lanes(), Qt::Key_0);
    EXPECT_EQ(timeline.model().zoom, 1);
}

TEST_F(TimelineFixture, badTimesDrawAndNeverComeBackInvalid)
{
    // No media (laid out as one second), a cue past the end, an inverted one.
    in.durationMs = 0;
    // The late cue starts past the 1000 ms laid-out length; the inverted one ends before it
    // starts.
    in.cues = {cue("late", "video", "blur", 20000, 25000), cue("inverted", "video", "blur", 800, 300)};
    apply();
    // Rendering the widget with these spans must still produce an image.
    EXPECT_FALSE(timeline.grab().isNull());
    // Grabbed just right of 800 ms, where the test expects the inverted block to be hit.
    const QPoint grab = at(800, RowKind::SimpleVisual) + QPoint(2, 0);
    for (int dx : {-3000, 3000}) {
        recorder.times.clear();
        drag(grab, {grab + QPoint(10, 0), grab + QPoint(dx, 0)});
        ASSERT_FALSE(recorder.times.empty()) << "the inverted block is dragged";
        // Every proposed span in both directions stays within 0 to 1000 ms and never ends before
        // it starts.
        for (const auto &[start, end] : recorder.times) {
            EXPECT_GE(start, 0);
            EXPECT_LE(end, 1000);
            EXPECT_LE(start, end);
        }
    }
}

// The real controller behind the timeline: a drag of many moves is one undo step.
TEST(TimelineWithController, aWholeDragIsOneUndoStep)
{
    auto owned = std::make_unique<workspace::testing::FakePlayback>();
    // The controller takes ownership of the fake playback.
    workspace::StudioController controller(std::move(owned));
    // Studio mode lets the lanes start drags.
    controller.onSetMode("studio");
    model::Project project = controller.project();
    // project() is edited as a copy, and setProject hands the edited copy back to the controller.
    project.setCues({cue("blur-1", "video", "blur", 2000, 4000)});
    controller.setProject(project);
    workspace::MemoryKeyValueStore store;
    Timeline timeline(&store);
    timeline.resize(1240, 320);
    timeline.show();
    // The binding feeds controller state into the timeline's inputs and routes its actions to the
    // controller.
    workspace::bindTimeline(controller, timeline);

    const TimelineModel &m = timeline.model();
    const TimelineRow *visual = nullptr;
    for (const TimelineRow &r : m.rows)
        if (r.kind == RowKind::SimpleVisual)
            visual = &r;
    ASSERT_TRUE(visual);
    // 20 px below the row top, the middle of a 40 px row.
    const QPoint body(static_cast<int>(m.xOf(3000)), static_cast<int>(rowY(m, *visual) + 20));
    QTest::mousePress(timeline.lanes(), Qt::LeftButton, {}, body);
    // Ten moves, each sending its own time update.
    for (int dx = 10; dx <= 100; dx += 10)
        QTest::mouseMove(timeline.lanes(), body + QPoint(dx, 0));
    QTest::mouseRelease(timeline.lanes(), Qt::LeftButton, {}, body + QPoint(100, 0));
    // Confirms the drag changed the project before undoing.
    ASSERT_GT(controller.project().cues().front().startMs(), 2500);
    // One undo restores 2000–4000, so all ten updates between begin and end made a single step.
    controller.onUndo();
    EXPECT_DOUBLE_EQ(controller.project().cues().front().startMs(), 2000);
    EXPECT_DOUBLE_EQ(controller.project().cues().front().endMs(), 4000);
}

} // namespace
} // namespace veilcast::timeline

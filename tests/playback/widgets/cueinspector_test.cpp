// The cue inspector against a stand-in owner that stores every change and hands it back.
#include "ui/playback/widgets/cueinspector.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace veilcast::playback;
using veilcast::model::Cue;
using veilcast::model::Json;

namespace {

// Builds a cue from JSON text, so each test can state its cue inline.
Cue cueFrom(const char *json)
{
    return Cue(Json::parse(json));
}

// The height 0.0005 is 0.05 %, which the box readout shows as 0.1 % at one decimal.
const char *kBlurCue = R"({"id":"c1","type":"video","action":"blur","startMs":2000,"endMs":4000,
    "category":"nudity","severity":"high","label":"Face","params":{"blurRadius":30},
    "box":{"x":0.3,"y":0.125,"w":0.4,"h":0.0005}})";

// Plays the inspector's owner. Each change is recorded, becomes the stored cue and is handed back
// through setCue, so the fields show what the owner kept rather than only what was typed.
struct InspectorHarness
{
    CueInspector inspector;
    Cue stored;
    std::vector<Cue> updates;
    std::vector<std::string> deleted;
    std::vector<Cue> duplicated;
    int closed = 0;

    // The inspector is built before stored is filled, since members are built in declaration
    // order. The cue is shown only after the callbacks are in place.
    explicit InspectorHarness(const char *json)
        : stored(cueFrom(json))
    {
        CueInspector::Callbacks callbacks;
        // The cue is stored before setCue because setCue runs inside the inspector's own change,
        // and the cue it shows must already be the stored one.
        callbacks.onUpdateCue = [this](const Cue &cue) {
            updates.push_back(cue);
            stored = cue;
            inspector.setCue(stored);
        };
        callbacks.onDeleteCue = [this](const std::string &id) {
            deleted.push_back(id);
        };
        callbacks.onDuplicateCue = [this](const Cue &cue) {
            duplicated.push_back(cue);
        };
        callbacks.onClose = [this] {
            ++closed;
        };
        inspector.setCallbacks(callbacks);
        inspector.resize(CueInspector::kPanelWidth, 900);
        inspector.setCue(stored);
    }

    void focus(QWidget *field)
    {
        // Key clicks and focus need an active window. An ASSERT inside this void helper ends only
        // the helper, and the test then goes on.
        QApplication::setActiveWindow(&inspector);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&inspector));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
    }

    // Replaces a field's whole text in one user edit, as a paste does.
    void paste(QWidget *field, const QString &text)
    {
        focus(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
};

// Pasting 100 into the end of a 2000..4000 cue gives one update, and the end is stored as 2000 +
// 50 = 2050.
TEST(CueInspector, AnEndBelowTheStartIsStoredAndShownFiftyMillisecondsAfterIt)
{
    InspectorHarness harness(kBlurCue);
    harness.paste(harness.inspector.endField(), QStringLiteral("100"));
    ASSERT_EQ(harness.updates.size(), 1u);
    EXPECT_EQ(harness.stored.endMs(), 2050);
    EXPECT_EQ(harness.inspector.endEditor()->text(), "2050"); // at once, although it has focus
}

// Each keystroke of "abc" is one update. Text that is no number stores a start of 0, and because
// "abc" reads as 0 the field keeps it rather than showing "0".
TEST(CueInspector, TypingIsLeftAloneWhileItReadsAsTheStoredValue)
{
    InspectorHarness harness(kBlurCue);
    // Ctrl+A selects the start field's text so that the typed letters replace it.
    harness.focus(harness.inspector.startField());
    QTest::keyClick(harness.inspector.startField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(harness.inspector.startField(), QStringLiteral("abc"));
    ASSERT_EQ(harness.updates.size(), 3u); // one change per keystroke
    EXPECT_EQ(harness.stored.startMs(), 0);
    EXPECT_EQ(harness.inspector.startEditor()->text(), "abc");

    QTest::keyClick(harness.inspector.startField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(harness.inspector.startField(), QStringLiteral("25"));
    EXPECT_EQ(harness.stored.startMs(), 25);
    EXPECT_EQ(harness.inspector.startEditor()->text(), "25");
    // Leaving the field does not rewrite what was typed, and another cue shows its own time.
    harness.inspector.setCue(cueFrom(R"({"id":"c2","type":"skip","startMs":7000.4,"endMs":9000})"));
    // 7000.4 is shown as the whole millisecond 7000.
    EXPECT_EQ(harness.inspector.startEditor()->text(), "7000");
}

// Each arrow step is 100 ms: 2000 + 100 = 2100 and 4000 - 300 = 3700. Stepping -30 from 2100 would
// reach -900, which is held at 0.
TEST(CueInspector, TheArrowsStepByAHundred)
{
    InspectorHarness harness(kBlurCue);
    harness.inspector.startField()->stepBy(1);
    EXPECT_EQ(harness.stored.startMs(), 2100);
    harness.inspector.endField()->stepBy(-3);
    EXPECT_EQ(harness.stored.endMs(), 3700);
    harness.inspector.startField()->stepBy(-30);
    EXPECT_EQ(harness.stored.startMs(), 0);
    EXPECT_EQ(harness.inspector.startEditor()->text(), "0");
}

TEST(CueInspector, AWheelOverAFieldWithoutFocusChangesNothing)
{
    InspectorHarness harness(kBlurCue);
    CueInspector &inspector = harness.inspector;
    // Sends one wheel notch, 120 units up, at the middle of the control, straight to it without
    // moving focus.
    auto wheel = [](QWidget *control) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QWheelEvent event(at, control->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &event);
    };
    for (QWidget *control :
         std::initializer_list<QWidget *>{inspector.startField(), inspector.actionChoice(),
                                          inspector.categoryChoice(), inspector.blurSlider()})
        wheel(control);
    // None of the four unfocused controls took the wheel, so there is no change to the start,
    // action, category or radius.
    EXPECT_TRUE(harness.updates.empty());
    // In the field being worked in, the wheel steps the time.
    harness.focus(inspector.startField());
    wheel(inspector.startField());
    EXPECT_EQ(harness.stored.startMs(), 2100);
}

// A cue without an enabled key offers Disable. Choosing it writes enabled false into the cue's
// JSON, and the reopened menu offers Enable.
TEST(CueInspector, DisablingFromTheMenuOffersEnableNext)
{
    InspectorHarness harness(kBlurCue); // no enabled flag: counts as enabled
    CueInspector &inspector = harness.inspector;
    EXPECT_FALSE(inspector.moreActionsOpen());
    inspector.moreActionsButton()->click();
    ASSERT_TRUE(inspector.moreActionsOpen());
    EXPECT_EQ(inspector.enableEntry()->text(), "Disable");
    inspector.enableEntry()->click();
    EXPECT_EQ(harness.stored.json()["enabled"], false);
    EXPECT_FALSE(inspector.moreActionsOpen()); // choosing an entry closes the menu
    inspector.moreActionsButton()->click();
    EXPECT_EQ(inspector.enableEntry()->text(), "Enable");
    // Leaving the menu with the pointer closes it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(inspector.moreActionsMenu(), &leave);
    EXPECT_FALSE(inspector.moreActionsOpen());
}

// The duplicate entry hands over a cue equal to the stored one. The menu's delete and the delete
// button both pass id c1, and none of these sends an update.
TEST(CueInspector, MenuAndButtonsReachTheOwner)
{
    InspectorHarness harness(kBlurCue);
    CueInspector &inspector = harness.inspector;
    inspector.moreActionsButton()->click();
    inspector.duplicateEntry()->click();
    ASSERT_EQ(harness.duplicated.size(), 1u);
    EXPECT_EQ(harness.duplicated[0], harness.stored);
    inspector.moreActionsButton()->click();
    inspector.deleteEntry()->click();
    inspector.deleteButton()->click();
    EXPECT_EQ(harness.deleted, (std::vector<std::string>{"c1", "c1"}));
    inspector.closeButton()->click();
    EXPECT_EQ(harness.closed, 1);
    EXPECT_TRUE(harness.updates.empty());
}

// Stepping the action down goes from Gaussian Blur to pixelate in one update. The stored radius of
// 30 stays in the params, and the mosaic section shows 16 px because the cue has no block size.
TEST(CueInspector, BlurToMosaicKeepsTheRadiusAndShowsTheDefaultBlock)
{
    InspectorHarness harness(kBlurCue);
    CueInspector &inspector = harness.inspector;
    EXPECT_EQ(inspector.actionChoice()->currentText(), "Gaussian Blur");
    EXPECT_FALSE(inspector.blurSection()->isHidden());
    EXPECT_EQ(inspector.blurValue()->text(), "30px");
    harness.focus(inspector.actionChoice());
    QTest::keyClick(inspector.actionChoice(), Qt::Key_Down); // the next action: "Pixelate / Mosaic"
    // Exactly one update shows that the action change went out as a single cue.
    ASSERT_EQ(harness.updates.size(), 1u);
    EXPECT_EQ(harness.stored.action(), "pixelate");
    EXPECT_EQ(harness.stored.params().blurRadius, 30);
    EXPECT_TRUE(inspector.blurSection()->isHidden());
    EXPECT_FALSE(inspector.pixelSection()->isHidden());
    EXPECT_EQ(inspector.pixelValue()->text(), "16px");
    EXPECT_EQ(inspector.pixelSlider()->value(), 16);
}

TEST(CueInspector, SlidersStoreValuesOnTheirSteps)
{
    InspectorHarness harness(kBlurCue);
    CueInspector &inspector = harness.inspector;
    // 41 is stored as 42 and the Left key then gives 40, so the blur slider's steps are 2 px
    // apart.
    inspector.blurSlider()->setValue(41); // a drag between two steps
    EXPECT_EQ(harness.stored.params().blurRadius, 42);
    EXPECT_EQ(inspector.blurSlider()->value(), 42);
    EXPECT_EQ(inspector.blurValue()->text(), "42px");
    harness.focus(inspector.blurSlider());
    QTest::keyClick(inspector.blurSlider(), Qt::Key_Left);
    EXPECT_EQ(harness.stored.params().blurRadius, 40);
}

// Severity high is the third of four buttons, the video action list has three entries, and each
// box value is a percentage to one decimal.
TEST(CueInspector, ShowsEveryFieldOfTheCue)
{
    InspectorHarness harness(kBlurCue);
    CueInspector &inspector = harness.inspector;
    EXPECT_FALSE(inspector.isHidden());
    EXPECT_EQ(inspector.title()->text(), "Edit VIDEO Cue");
    EXPECT_EQ(inspector.categoryChoice()->currentText(), "Nudity & Explicit");
    EXPECT_EQ(inspector.actionChoice()->count(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(inspector.severityButton(i)->isChecked(), i == 2) << i;
    EXPECT_EQ(inspector.severityButton(3)->text(), "CRITICAL");
    EXPECT_EQ(inspector.startEditor()->text(), "2000");
    EXPECT_EQ(inspector.labelField()->text(), "Face");
    EXPECT_EQ(inspector.labelField()->placeholderText(), "e.g. Swearing or Violent weapon");
    EXPECT_EQ(inspector.reasonField()->placeholderText(),
              "Detailed justification for family viewer or YouTube compliance");
    EXPECT_FALSE(inspector.boxSection()->isHidden());
    const QStringList readout{inspector.boxValue(0)->text(), inspector.boxValue(1)->text(),
                              inspector.boxValue(2)->text(), inspector.boxValue(3)->text()};
    EXPECT_EQ(readout, (QStringList{"X: 30.0%", "Y: 12.5%", "W: 40.0%", "H: 0.1%"}));

    // An audio cue: its own actions, no strength and no box.
    harness.inspector.setCue(cueFrom(R"({"id":"a","type":"audio","action":"duck","startMs":0,"endMs":500,
        "category":"custom","severity":"low","box":{"x":0.1,"y":0.1,"w":0.1,"h":0.1}})"));
    EXPECT_EQ(inspector.title()->text(), "Edit AUDIO Cue");
    EXPECT_EQ(inspector.actionChoice()->currentText(), "Volume Ducking (-80%)");
    EXPECT_TRUE(inspector.blurSection()->isHidden());
    EXPECT_TRUE(inspector.pixelSection()->isHidden());
    // The box section stays hidden even though this audio cue's JSON carries a box.
    EXPECT_TRUE(inspector.boxSection()->isHidden());
    // The previous cue's label "Face" does not carry over to a cue without one.
    EXPECT_TRUE(inspector.labelField()->text().isEmpty());

    // With no cue, the whole inspector hides.
    harness.inspector.setCue(std::nullopt);
    EXPECT_TRUE(inspector.isHidden());
}

// Label and reason edits send one update per keystroke: one for "!" and two for "ab", three in
// all. A severity button checks itself and unchecks the one before.
TEST(CueInspector, TextEditsGoOutWithEachKeystroke)
{
    InspectorHarness harness(kBlurCue);
    CueInspector &inspector = harness.inspector;
    harness.focus(inspector.labelField());
    QTest::keyClicks(inspector.labelField(), QStringLiteral("!"));
    EXPECT_EQ(harness.stored.label(), "Face!");
    harness.focus(inspector.reasonField());
    QTest::keyClicks(inspector.reasonField(), QStringLiteral("ab"));
    EXPECT_EQ(harness.stored.reason(), "ab");
    EXPECT_EQ(harness.updates.size(), 3u);
    inspector.severityButton(0)->click();
    EXPECT_EQ(harness.stored.severity(), "low");
    EXPECT_TRUE(inspector.severityButton(0)->isChecked());
    EXPECT_FALSE(inspector.severityButton(2)->isChecked());
}

// Every button, combo, line edit, text edit, slider and spin box must carry an accessible name,
// and at least 17 such controls must exist.
TEST(CueInspector, EveryControlHasAnAccessibleName)
{
    InspectorHarness harness(kBlurCue);
    const auto controls = harness.inspector.findChildren<QWidget *>();
    int named = 0;
    for (QWidget *control : controls) {
        const bool interactive
            = qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control)
              || qobject_cast<QLineEdit *>(control) || qobject_cast<QPlainTextEdit *>(control)
              || qobject_cast<QSlider *>(control) || qobject_cast<QAbstractSpinBox *>(control);
        // The time fields' inner editors are reached through their fields.
        if (!interactive || qobject_cast<QAbstractSpinBox *>(control->parentWidget()))
            continue;
        // On failure, the class name shows which kind of control has no name.
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
        ++named;
    }
    EXPECT_GE(named, 17);
}

} // namespace

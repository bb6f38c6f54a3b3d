// The notifications in the corner of the window.
#include "ui/workspace/widgets/toaststack.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace veilcast::workspace;

namespace {

// Holds a 900 by 600 window containing a line edit and a ToastStack. The queue is the source of
// truth, and every change reaches the stack through setToasts, as a caller would do it.
struct StackHarness
{
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    ToastStack *stack = new ToastStack(&window);
    ToastQueue queue{3};
    std::vector<std::string> actions;
    std::vector<std::string> dismissed;

    StackHarness()
    {
        window.resize(900, 600);
        stack->onAction = [this](const std::string &id) {
            actions.push_back(id);
        };
        // A dismissal has to update the queue and then hand the new list back to the stack,
        // because the stack shows only what setToasts last gave it.
        stack->onDismiss = [this](const std::string &id) {
            dismissed.push_back(id);
            queue.dismiss(id);
            stack->setToasts(queue.toasts());
        };
    }

    std::string push(const std::string &message, const std::string &type = "info",
                     std::optional<std::string> action = std::nullopt)
    {
        // Every push uses time 1000 and no test here calls expire, so rows change only through
        // push and dismiss.
        const std::string id = queue.push(message, type, std::move(action), 1000);
        stack->setToasts(queue.toasts());
        return id;
    }
};

TEST(ToastStack, ListsTheToastsOldestFirstInTheLowerRightCorner)
{
    StackHarness harness;
    // Before anything has been set, the stack is hidden.
    EXPECT_TRUE(harness.stack->isHidden());
    const std::string undo = harness.push("Deleted cue \"Fight\"", "info", "Undo");
    const std::string saved = harness.push("Saved beside the video", "success");
    EXPECT_FALSE(harness.stack->isHidden());
    EXPECT_EQ(harness.stack->shownIds(), (std::vector<std::string>{undo, saved}));
    EXPECT_EQ(harness.stack->messageLabel(undo)->text(), "Deleted cue \"Fight\"");
    EXPECT_EQ(harness.stack->actionButton(undo)->text(), "Undo");
    EXPECT_EQ(harness.stack->actionButton(saved), nullptr);
    EXPECT_EQ(harness.stack->dismissButton(saved)->toolTip(), "Dismiss Notification");
    // The newest is the lowest.
    EXPECT_LT(harness.stack->messageLabel(undo)->mapTo(&harness.window, QPoint()).y(),
              harness.stack->messageLabel(saved)->mapTo(&harness.window, QPoint()).y());

    const QRect corner = harness.stack->geometry();
    // Qt's right() and bottom() are inclusive, so adding 1 gives the outer edge. The stack sits
    // kMargin in from the lower-right corner and stays there after the resize below.
    EXPECT_EQ(corner.right() + 1, 900 - ToastStack::kMargin);
    EXPECT_EQ(corner.bottom() + 1, 600 - ToastStack::kMargin);
    harness.window.show();
    harness.window.resize(1200, 700);
    EXPECT_EQ(harness.stack->geometry().right() + 1, 1200 - ToastStack::kMargin);
    EXPECT_EQ(harness.stack->geometry().bottom() + 1, 700 - ToastStack::kMargin);
}

TEST(ToastStack, TheActionRunsOnceAndRemovesThatToastOnly)
{
    StackHarness harness;
    const std::string first = harness.push("Added skip cue", "info", "Undo");
    const std::string second = harness.push("Added blur cue", "info", "Undo");
    harness.stack->actionButton(first)->click();
    EXPECT_EQ(harness.actions, std::vector<std::string>{first});
    EXPECT_EQ(harness.stack->shownIds(), std::vector<std::string>{second});

    harness.stack->dismissButton(second)->click();
    EXPECT_EQ(harness.actions.size(), 1u);
    // Clicking the action also reached onDismiss, so first is recorded before second, while
    // onAction fired only once.
    EXPECT_EQ(harness.dismissed, (std::vector<std::string>{first, second}));
    // Once the queue is empty, the stack hides.
    EXPECT_TRUE(harness.stack->isHidden());
}

TEST(ToastStack, AFifthToastReplacesTheOldestRow)
{
    StackHarness harness;
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(harness.push("toast " + std::to_string(i)));
    // The queue caps at four, so the fifth push drops the first row entirely and no label is left
    // for its id.
    EXPECT_EQ(harness.stack->shownIds(), std::vector<std::string>(ids.begin() + 1, ids.end()));
    EXPECT_EQ(harness.stack->messageLabel(ids[0]), nullptr);
}

TEST(ToastStack, NeverTakesTheFocus)
{
    StackHarness harness;
    harness.window.show();
    QApplication::setActiveWindow(&harness.window);
    // Focus checks mean nothing unless the window is active, so the test stops here if it never
    // becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window));
    harness.field->setFocus();
    const std::string id = harness.push("Cannot delete cue on locked track", "warning");
    const std::string undo = harness.push("Restored auto-saved draft", "info", "Undo");
    QApplication::processEvents();
    EXPECT_TRUE(harness.field->hasFocus());
    // Pressing the buttons leaves the focus where it was, too.
    QTest::mousePress(harness.stack->actionButton(undo), Qt::LeftButton);
    EXPECT_TRUE(harness.field->hasFocus());
    QTest::mouseRelease(harness.stack->actionButton(undo), Qt::LeftButton);
    QTest::mouseClick(harness.stack->dismissButton(id), Qt::LeftButton);
    EXPECT_EQ(harness.actions, std::vector<std::string>{undo});
    // The action click also dismissed undo, and the dismiss button then removed id, which gives
    // this order.
    EXPECT_EQ(harness.dismissed, (std::vector<std::string>{undo, id}));
    EXPECT_TRUE(harness.field->hasFocus());
}

} // namespace

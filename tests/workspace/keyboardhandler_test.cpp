// The studio window's global keys over a stand-in player: they act without a click first, and
// leave fields that take typing alone.
#include "fakeplayback.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/mainwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace veilcast;
using namespace veilcast::workspace;
using veilcast::workspace::testing::FakePlayback;

namespace {

TEST(KeyboardHandler, KeysDriveTheTransportWithoutAClickFirst)
{
    auto owned = std::make_unique<FakePlayback>();
    FakePlayback &fake = *owned;
    StudioController controller(std::move(owned));
    MainWindow window(controller);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Presses go where the platform sends them: the focus widget, or the window without one.
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, key, modifiers);
    };

    press(Qt::Key_Space);
    EXPECT_TRUE(fake.playing);
    press(Qt::Key_L); // playing: the rate steps up
    EXPECT_EQ(fake.speed, 1.5);
    press(Qt::Key_K); // pause, rate back to 1
    EXPECT_FALSE(fake.playing);
    EXPECT_EQ(fake.speed, 1);
    press(Qt::Key_Right);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(fake.seeks, (std::vector<double>{5000, 10000})); // from 0, the end is 10 s

    // A field that takes typing keeps its keys.
    auto *field = new QLineEdit(&window);
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_FALSE(fake.playing);
    EXPECT_EQ(field->text(), " ");
}

} // namespace

// One editing session on the real studio window, driven as a person drives it: a clip made for
// the test plays, the keys pause it, switch nothing by themselves and add cues, a button adds
// another, a box is drawn and dragged on the picture, the inspector edits times and a label, undo
// and redo walk the history, a locked track refuses a delete, and Ctrl+S writes the companion
// document, which is compared whole.
#include "src/lib/host_commands.h"
#include "tests/playback/engine/mediafixtures.h"
#include "tests/support/eventloop.h"
#include "ui/playback/widgets/cueinspector.h"
#include "ui/playback/widgets/videoviewport.h"
#include "ui/workspace/engine/studioengine.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/mainwindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <regex>

using namespace veilcast;
using namespace veilcast::workspace;
using namespace veilcast::testsupport;

namespace {

// Returns the first visible child of type T whose text() matches exactly, or nullptr. A hidden
// widget with the same text is skipped.
template<typename T> T *childWithText(QWidget &root, const QString &text)
{
    for (T *child : root.findChildren<T *>())
        if (child->text() == text && child->isVisible())
            return child;
    return nullptr;
}

// Ids carry the wall clock; everything else of the document is compared as it is.
std::string withoutClockIds(const std::string &text)
{
    // "cue-123" becomes "cue-N" and "cue-box-45" becomes "cue-box-N". The group $1 keeps "box-"
    // when it is present, so the two kinds of id stay apart.
    return std::regex_replace(text, std::regex(R"("cue-(box-)?[0-9]+")"), "\"cue-$1N\"");
}

TEST(StudioSession, KeysPointerAndInspectorMakeTheSavedDocument)
{
    // The dummy audio driver lets the clip play without any sound device.
    qputenv("SDL_AUDIODRIVER", "dummy");
    TempDir dir;
    // Ten seconds of 320x180 video at 25 frames per second with a 440 Hz tone. -g 25 places a
    // keyframe every 25 frames, one per second.
    const std::filesystem::path clip
        = makeMedia(dir, "Clip.mkv",
                    {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=10", "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=48000:d=10", "-c:v", "libx264", "-g", "25", "-pix_fmt",
                     "yuv420p", "-c:a", "aac"});

    // The only command accepted is the companion save, which goes to host::save_companion_sidecar.
    // The file is later read from the clip's folder as Clip.censor.json.
    bridge::HostChannel host([](std::string_view command, const model::Json &args) -> Result<model::Json> {
        if (command != "save_companion_sidecar")
            return fail("unexpected command");
        auto saved = host::save_companion_sidecar(args["videoPath"].get<std::string>(),
                                                  args["content"].get<std::string>());
        if (!saved)
            return Error{saved.error()};
        return model::Json(*saved);
    });
    StudioEngine engine;
    // The controller is built with no playback port and gets the engine attached before the window
    // is made.
    StudioController controller(nullptr, &host);
    controller.attachEngine(engine);
    MainWindow window(controller);
    window.resize(1280, 1000);
    window.show();
    QApplication::setActiveWindow(&window);
    // Key clicks go to the focused widget, so the window must be active before any keys are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    std::vector<std::string> notices;
    QObject::connect(&controller, &StudioController::noticePosted,
                     [&](const QString &, const QString &message, const QString &type, const QString &) {
                         notices.push_back(type.toStdString() + ": " + message.toStdString());
                     });
    // Sends the key to whichever widget has focus, or to the window when none does, just as a
    // physical keypress would land.
    auto key = [&](Qt::Key which, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, which, modifiers);
    };

    // The clip plays by itself once open; Space pauses it.
    controller.openSingleFile(QString::fromStdString(clip.string()));
    ASSERT_TRUE(waitUntil([&] { return controller.playback().isPlaying(); }));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !controller.playback().isPlaying(); }));

    // Walks every menu action and keeps the last one titled Creator Studio.
    QAction *studio = nullptr;
    for (QAction *action : window.menuBar()->findChildren<QAction *>())
        if (action->text() == "Creator Studio")
            studio = action;
    ASSERT_TRUE(studio);
    studio->trigger();
    ASSERT_EQ(controller.settings().mode, "studio");

    key(Qt::Key_J); // ten seconds back: the start
    ASSERT_TRUE(waitUntil([&] { return controller.currentTimeMs() == 0; }));
    key(Qt::Key_Right);
    // From 0, a single Right press lands at 5000 ms.
    ASSERT_TRUE(waitUntil([&] { return controller.currentTimeMs() == 5000; }));
    // S adds a skip cue at 5000 ms, saved below as 5000–9000. Escape after each added cue leaves
    // nothing selected, which the wait before drawing needs, since the inspector must be hidden.
    key(Qt::Key_S);
    key(Qt::Key_Escape);
    QAbstractButton *bleep = childWithText<QAbstractButton>(window, "+ Bleep Audio");
    ASSERT_TRUE(bleep);
    QTest::mouseClick(bleep, Qt::LeftButton);
    key(Qt::Key_Escape);
    ASSERT_EQ(controller.project().cues().size(), 2u);

    // A box drawn on the picture, then dragged by its middle: one drag, one undo step. Without a
    // selection the picture has the window's whole width.
    playback::VideoViewport &viewport = *window.viewport();
    playback::CueInspector &inspector = *window.inspector();
    ASSERT_TRUE(waitUntil([&] { return !inspector.isVisible() && viewport.width() == window.width(); }));
    QRect picture = viewport.pictureRect();
    // Turns fractions of the picture into viewport points, for example (0.25, 0.25) is a quarter
    // of the way across and down from the picture's top-left.
    auto at = [&](double fx, double fy) {
        return picture.topLeft() + QPoint(qRound(fx * picture.width()), qRound(fy * picture.height()));
    };
    // The fraction the model stores after the pixel rounding done by at(). With size 318, f=0.25
    // gives qRound(79.5)=80, and 80/318 is the result.
    auto fraction = [&](double f, int size) {
        return static_cast<double>(qRound(f * size)) / size;
    };
    QTest::mousePress(&viewport, Qt::LeftButton, {}, at(0.25, 0.25));
    // A middle move, so the press and release make up a drag rather than a click.
    QTest::mouseMove(&viewport, at(0.4, 0.4));
    QTest::mouseMove(&viewport, at(0.5, 0.5));
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, at(0.5, 0.5));
    ASSERT_EQ(controller.project().cues().size(), 3u);
    const model::Cue drawn = controller.project().cues().back();
    ASSERT_EQ(controller.selectedCueId(), drawn.id());
    const model::MaskBox start = drawn.box();
    EXPECT_EQ(start.x, fraction(0.25, picture.width()));
    EXPECT_EQ(start.w, fraction(0.5, picture.width()) - fraction(0.25, picture.width()));
    // The inspector opens beside the picture, which shrinks to make room.
    ASSERT_TRUE(waitUntil([&] { return inspector.isVisible() && viewport.pictureRect() != picture; }));
    // Read again after the shrink, so the points used for the drag land on the new picture.
    picture = viewport.pictureRect();

    // 0.375 is the centre of a box drawn from 0.25 to 0.5 on both axes, so the press grabs the
    // body and moves the box instead of resizing it.
    QTest::mousePress(&viewport, Qt::LeftButton, {}, at(0.375, 0.375));
    QTest::mouseMove(&viewport, at(0.45, 0.4));
    QTest::mouseMove(&viewport, at(0.5, 0.5));
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, at(0.5, 0.5));
    const model::MaskBox moved = controller.project().findCue(drawn.id())->box();
    EXPECT_GT(moved.x, start.x);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controller.project().findCue(drawn.id())->box(), start) << "one undo undoes the whole drag";
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(controller.project().findCue(drawn.id())->box(), moved);

    // The inspector beside the picture: the end time and the label, pasted as a person would.
    auto paste = [&](const QString &accessibleName, const QString &text) {
        QWidget *field = nullptr;
        for (QWidget *child : inspector.findChildren<QWidget *>())
            if (child->accessibleName() == accessibleName && child->isVisible())
                field = child;
        // This ASSERT returns only from the lambda; the test itself carries on.
        ASSERT_TRUE(field) << accessibleName.toStdString();
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
            field = spin->findChild<QLineEdit *>();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    };
    paste("End Time (ms)", "7500");
    paste("Label / Description", "Face");
    // Moves focus off the inspector field before the end time is checked and before further keys
    // are sent.
    window.activateWindow();
    window.setFocus();
    EXPECT_EQ(controller.project().findCue(drawn.id())->endMs(), 7500);

    // A locked video track keeps its cue.
    controller.onToggleTrack(TrackSwitch::Lock, "video");
    key(Qt::Key_Delete);
    EXPECT_EQ(controller.project().cues().size(), 3u);

    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(controller.project().cues().size(), 3u) << "Ctrl+S adds no skip cue";
    // The companion file is written beside the clip under the clip's name.
    const std::filesystem::path saved = dir.path() / "Clip.censor.json";
    const std::string text = readAll(saved);
    ASSERT_FALSE(text.empty());

    // Formats numbers the way the document writer does, so doubles match as text.
    auto number = [](double value) {
        return model::jsonNumber(value).dump();
    };
    const std::string expected = R"({
  "version": "1.0",
  "metadata": {
    "title": "Clip",
    "sourceFile": "Clip.mkv",
    "durationMs": )" + number(controller.durationMs())
                                 + R"(
  },
  "cues": [
    {
      "id": "cue-N",
      "type": "skip",
      "action": "skip",
      "startMs": 5000,
      "endMs": 9000,
      "category": "violence",
      "severity": "high",
      "label": "New SKIP",
      "enabled": true,
      "trackIndex": 0
    },
    {
      "id": "cue-N",
      "type": "audio",
      "action": "bleep",
      "startMs": 5000,
      "endMs": 7000,
      "category": "profanity",
      "severity": "high",
      "label": "New BLEEP",
      "enabled": true,
      "trackIndex": 0
    },
    {
      "id": "cue-box-N",
      "type": "video",
      "action": "blur",
      "startMs": 5000,
      "endMs": 7500,
      "category": "nudity",
      "severity": "high",
      "label": "Face",
      "enabled": true,
      "trackIndex": 0,
      "box": {
        "x": )" + number(moved.x) + R"(,
        "y": )" + number(moved.y) + R"(,
        "w": )" + number(moved.w) + R"(,
        "h": )" + number(moved.h) + R"(
      },
      "params": {
        "blurRadius": 24
      }
    }
  ]
})";
    EXPECT_EQ(withoutClockIds(text), expected);
    // Checked after the comparison, because durationMs from the player goes into the expected
    // text.
    EXPECT_NEAR(controller.durationMs(), 10000, 100) << "the player's length of the clip";
    // Same width after the drag: the box was moved, not resized.
    EXPECT_EQ(moved.w, start.w);

    const std::vector<std::string> wanted{"warning: Cannot delete cue on locked track",
                                          "success: Saved companion sidecar to " + saved.string()};
    ASSERT_GE(notices.size(), 2u);
    // Only the last two notices are compared: the refused delete, then the save.
    EXPECT_EQ(std::vector<std::string>(notices.end() - 2, notices.end()), wanted);
}

} // namespace

#include "ui/workspace/widgets/keyboardhandler.h"

#include "ui/workspace/core/keyboardshortcuts.h"
#include "ui/workspace/studiocontroller.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace veilcast::workspace {

namespace {

ShortcutKey keyOf(int key)
{
    switch (key) {
    case Qt::Key_B:
        return ShortcutKey::B;
    case Qt::Key_F:
        return ShortcutKey::F;
    case Qt::Key_H:
        return ShortcutKey::H;
    case Qt::Key_I:
        return ShortcutKey::I;
    case Qt::Key_J:
        return ShortcutKey::J;
    case Qt::Key_K:
        return ShortcutKey::K;
    case Qt::Key_L:
        return ShortcutKey::L;
    case Qt::Key_M:
        return ShortcutKey::M;
    case Qt::Key_O:
        return ShortcutKey::O;
    case Qt::Key_S:
        return ShortcutKey::S;
    case Qt::Key_X:
        return ShortcutKey::X;
    case Qt::Key_Y:
        return ShortcutKey::Y;
    case Qt::Key_Z:
        return ShortcutKey::Z;
    case Qt::Key_Space:
        return ShortcutKey::Space;
    case Qt::Key_Left:
        return ShortcutKey::Left;
    case Qt::Key_Right:
        return ShortcutKey::Right;
    case Qt::Key_Comma:
        return ShortcutKey::Comma;
    case Qt::Key_Period:
        return ShortcutKey::Period;
    case Qt::Key_Slash:
        return ShortcutKey::Slash;
    case Qt::Key_Delete:
        return ShortcutKey::Delete;
    case Qt::Key_Backspace:
        return ShortcutKey::Backspace;
    case Qt::Key_Escape:
        return ShortcutKey::Escape;
    default:
        return ShortcutKey::Other;
    }
}

// Controls that take the keys themselves: typing, ticking, sliding.
bool takesTyping(const QWidget *focus)
{
    return qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QTextEdit *>(focus)
           || qobject_cast<const QPlainTextEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus)
           || qobject_cast<const QComboBox *>(focus) || qobject_cast<const QAbstractSlider *>(focus)
           || (qobject_cast<const QAbstractButton *>(focus)
               && qobject_cast<const QAbstractButton *>(focus)->isCheckable());
}

} // namespace

KeyboardHandler::KeyboardHandler(StudioController &controller, QWidget &window)
    : QObject(&window)
    , m_controller(controller)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

KeyboardHandler::~KeyboardHandler()
{
    qApp->removeEventFilter(this);
}

bool KeyboardHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || QApplication::activeWindow() != &m_window)
        return false;
    // A press goes first to the focus widget (the window without one); one its receiver leaves
    // alone travels on to the parents and passes here again: decide it at the first only.
    QWidget *focus = QApplication::focusWidget();
    if (watched != (focus ? focus : &m_window))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    KeyPress press;
    // The physical key: the same letter whatever the modifiers make it type.
    press.key = keyOf(key->key());
    press.text = key->text().toStdString();
    press.ctrl = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    press.shift = key->modifiers() & Qt::ShiftModifier;
    press.alt = key->modifiers() & Qt::AltModifier;
    press.inTextInput = takesTyping(QApplication::focusWidget());

    const ShortcutOutcome outcome = decideShortcut(press, m_controller.shortcutContext());
    for (const ShortcutStep &step : outcome.steps)
        m_controller.runShortcut(step);
    // M, S, B and Escape act and still let the key through; a key no rule takes goes on as well.
    return !outcome.steps.empty() && outcome.suppressDefault;
}

} // namespace veilcast::workspace

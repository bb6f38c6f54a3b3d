#pragma once

#include <QDialog>

namespace veilcast::workspace {

// The reference sheet of the studio's keys ("?"). A click outside it, the close button, Escape and
// "Got it" close it.
class ShortcutsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ShortcutsDialog(QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace veilcast::workspace

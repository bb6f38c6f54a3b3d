#pragma once

#include "ui/workspace/core/draftrecord.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace veilcast::workspace {

// Offers the draft found at start: what it holds, how old it is and whether its video comes
// back. It closes only through its two buttons.
class DraftRestoreDialog : public QDialog
{
    Q_OBJECT

public:
    DraftRestoreDialog(const DraftRecord &draft, std::int64_t nowMs, QWidget *parent = nullptr);

    std::function<void()> onRestore;
    std::function<void()> onDiscard;

    // While the video is read back: both buttons off, the second saying so.
    void setRestoringVideo(bool busy);

    // Every text shown, in order, for tests and accessibility tools.
    QStringList texts() const;

protected:
    void reject() override {} // Escape and the title bar's close do not answer the question

private:
    QPushButton *m_discard = nullptr;
    QPushButton *m_restore = nullptr;
};

} // namespace veilcast::workspace

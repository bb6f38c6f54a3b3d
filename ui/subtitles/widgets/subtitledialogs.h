#pragma once

#include <QObject>
#include <QPointer>

namespace veilcast::workspace {
class StudioController;
}

namespace veilcast::subtitles {

class ProfanityScannerDialog;
class SubtitleQuickMenu;
class SubtitleSyncDialog;

// Shows the subtitle windows while the controller has them open (the synchroniser and the
// profanity scanner) and the caption quick menu of the "CC" button.
class SubtitleDialogs : public QObject
{
    Q_OBJECT

public:
    SubtitleDialogs(workspace::StudioController &controller, QWidget *window);

    // The "CC" button: opens the quick menu above it, or closes it.
    void toggleQuickMenu(QWidget *anchor);
    SubtitleSyncDialog *syncDialog() const;
    ProfanityScannerDialog *scannerDialog() const;
    SubtitleQuickMenu *quickMenu() const { return m_quickMenu; }

private:
    void follow();

    workspace::StudioController &m_controller;
    QWidget *m_window;
    QPointer<SubtitleSyncDialog> m_sync;
    QPointer<ProfanityScannerDialog> m_scanner;
    SubtitleQuickMenu *m_quickMenu = nullptr; // made with the first "CC" press
};

} // namespace veilcast::subtitles

/*
 * Keeps the subtitle sync dialog and the profanity scanner in step with the controller's record of
 * open dialogs, and owns the CC quick menu. follow runs at construction and on every
 * layoutChanged: it makes and opens a dialog the controller marks open and closes one it marks
 * shut. Each dialog deletes itself on close, after which its QPointer reads null, and its finished
 * signal reports the close back to the controller.
 */
#include "ui/subtitles/widgets/subtitledialogs.h"

#include "ui/subtitles/widgets/profanityscannerdialog.h"
#include "ui/subtitles/widgets/subtitlequickmenu.h"
#include "ui/subtitles/widgets/subtitlesyncdialog.h"
#include "ui/workspace/studiocontroller.h"

namespace veilcast::subtitles {

using workspace::StudioDialog;

SubtitleDialogs::SubtitleDialogs(workspace::StudioController &controller, QWidget *window)
    : QObject(window)
    , m_controller(controller)
    , m_window(window)
{
    connect(&controller, &workspace::StudioController::layoutChanged, this, &SubtitleDialogs::follow);
    follow();
}

SubtitleSyncDialog *SubtitleDialogs::syncDialog() const
{
    return m_sync;
}

ProfanityScannerDialog *SubtitleDialogs::scannerDialog() const
{
    return m_scanner;
}

void SubtitleDialogs::toggleQuickMenu(QWidget *anchor)
{
    // Made on first use and then kept. Its advanced entry opens the sync dialog through the
    // controller, not directly, so follow is what creates the dialog.
    if (!m_quickMenu) {
        m_quickMenu = new SubtitleQuickMenu(m_controller, m_window);
        m_quickMenu->onOpenAdvanced = [this] {
            m_controller.openDialog(StudioDialog::Subtitles);
        };
    }
    m_quickMenu->toggle(anchor);
}

void SubtitleDialogs::follow()
{
    // Each window lives while the controller holds it open; closing it tells the controller.
    const bool wantSync = m_controller.isDialogOpen(StudioDialog::Subtitles);
    if (wantSync && !m_sync) {
        m_sync = new SubtitleSyncDialog(m_controller, m_window);
        m_sync->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_sync, &QDialog::finished, this,
                [this] { m_controller.closeDialog(StudioDialog::Subtitles); });
        m_sync->open();
    } else if (!wantSync && m_sync) {
        m_sync->close();
    }

    const bool wantScanner = m_controller.isDialogOpen(StudioDialog::ProfanityScanner);
    if (wantScanner && !m_scanner) {
        m_scanner = new ProfanityScannerDialog(m_window);
        m_scanner->setAttribute(Qt::WA_DeleteOnClose);
        // Cues go to the controller's onAddCues, which the scanner calls just before it accepts.
        m_scanner->onAddCues = [this](const std::vector<model::Cue> &cues) {
            m_controller.onAddCues(cues);
        };
        connect(m_scanner, &QDialog::finished, this,
                [this] { m_controller.closeDialog(StudioDialog::ProfanityScanner); });
        m_scanner->open();
    } else if (!wantScanner && m_scanner) {
        m_scanner->close();
    }
}

} // namespace veilcast::subtitles

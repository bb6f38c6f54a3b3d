/*
 * Keeps the persistence widgets in step with the controller: the draft-restore dialog, the
 * autosave label, the unsaved-work question and the resume prompt. Each bind function builds a
 * `follow` lambda that reads the controller's current state and brings the widget into line. It
 * connects that lambda to the controller's change signal, with the widget as context, and runs it
 * once so the starting state is shown too. Open dialogs are tracked through a shared QPointer
 * captured by the lambda, which reads null once Qt has destroyed the dialog. The controller and
 * widgets are captured by reference, so they must outlive these connections.
 */
#include "ui/workspace/widgets/persistencebindings.h"

#include "ui/subtitles/core/clock.h"
#include "ui/workspace/studiocontroller.h"
#include "ui/workspace/widgets/draftrestoredialog.h"
#include "ui/workspace/widgets/resumeprompt.h"
#include "ui/workspace/widgets/studiomenubar.h"
#include "ui/workspace/widgets/unsavedworkdialog.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace veilcast::workspace {

void bindDraftOffer(StudioController &controller, QWidget &window)
{
    // The pointer sits in a shared_ptr because connect stores its own copy of the lambda, and that
    // copy and the initial call must see the same dialog.
    auto shown = std::make_shared<QPointer<DraftRestoreDialog>>();
    auto follow = [&controller, &window, shown] {
        const DraftRecord *offer = controller.draftOffer();
        if (!offer) {
            // deleteLater defers destruction to the event loop, so a dialog whose own restore or
            // discard button led to this signal is not deleted while it is still handling the
            // click.
            if (*shown) {
                (*shown)->hide();
                (*shown)->deleteLater();
            }
            *shown = nullptr;
            return;
        }
        // A dialog is already up for this offer, so a repeated draftChanged does not stack a
        // second one.
        if (*shown)
            return;
        auto *dialog = new DraftRestoreDialog(*offer, subtitles::epochMs(), &window);
        dialog->onRestore = [&controller] {
            controller.onRestoreDraft();
        };
        dialog->onDiscard = [&controller] {
            controller.onDiscardDraft();
        };
        *shown = dialog;
        // Once the event loop runs, so it opens over the window shown by then.
        QTimer::singleShot(0, dialog, &QDialog::open);
    };
    QObject::connect(&controller, &StudioController::draftChanged, &window, follow);
    follow();
}

void bindAutosaveStatus(StudioController &controller, StudioMenuBar &bar)
{
    auto follow = [&controller, &bar] {
        // Each save status maps to a fixed word for the menu bar. There is no default case, so the
        // compiler can flag a status added to the enum and left unhandled here.
        switch (controller.draftSaveStatus()) {
        case DraftAutosave::SaveStatus::Idle:
            bar.setAutosaveStatus("idle");
            break;
        case DraftAutosave::SaveStatus::Saving:
            bar.setAutosaveStatus("saving");
            break;
        case DraftAutosave::SaveStatus::Saved:
            bar.setAutosaveStatus("saved");
            break;
        }
    };
    QObject::connect(&controller, &StudioController::draftChanged, &bar, follow);
    follow();
}

void bindUnsavedWork(StudioController &controller, QWidget &window)
{
    auto shown = std::make_shared<QPointer<UnsavedWorkDialog>>();
    auto follow = [&controller, &window, shown] {
        const bridge::LaunchBridge &bridge = controller.launchBridge();
        // Any open question is closed first, whether or not a new one follows.
        if (*shown) {
            (*shown)->hide();
            (*shown)->deleteLater();
            *shown = nullptr;
        }
        // The question shows only while the launch bridge reports its conflict modal as open, and
        // the dialog takes its file names and unsaved cue count from the bridge.
        if (!bridge.isConflictModalOpen())
            return;
        // Built anew each time, so a second request while it is open shows the newest names.
        auto *dialog = new UnsavedWorkDialog(QString::fromStdString(bridge.conflictIncomingFilename()),
                                             QString::fromStdString(bridge.conflictCurrentFilename()),
                                             bridge.conflictUnsavedCuesCount(), &window);
        dialog->onSaveAndProceed = [&controller] {
            controller.onConflictSaveAndProceed();
        };
        dialog->onDiscardAndProceed = [&controller] {
            controller.onConflictDiscardAndProceed();
        };
        dialog->onCancel = [&controller] {
            controller.onConflictCancel();
        };
        *shown = dialog;
        // open() shows the dialog window-modal and returns at once, so the answer arrives through
        // the three callbacks.
        dialog->open();
    };
    QObject::connect(&controller, &StudioController::unsavedWorkChanged, &window, follow);
    follow();
}

void bindResumePrompt(StudioController &controller, QWidget &picture)
{
    // Made the first time there is a place to offer: most starts have none, and the window's first
    // paint does not wait for it. A child of the picture, it lives as long as the connections.
    auto prompt = std::make_shared<ResumePrompt *>(nullptr);
    auto follow = [&controller, &picture, prompt] {
        const std::optional<PlaybackCheckpoint> &offer = controller.resumeOffer();
        // A checkpoint is offered only outside studio mode, so switching to studio hides a visible
        // prompt through the settingsChanged connection.
        const bool offered = offer && controller.settings().mode != "studio";
        // No prompt exists yet and there is nothing to offer, so nothing needs to be created.
        if (!*prompt && !offered)
            return;
        if (!*prompt) {
            *prompt = new ResumePrompt(&picture);
            (*prompt)->onResume = [&controller](double ms) {
                controller.onResumeFromCheckpoint(ms);
            };
            (*prompt)->onRestart = [&controller] {
                controller.onRestartFromCheckpoint();
            };
            (*prompt)->onDismiss = [&controller] {
                controller.onDismissResume();
            };
        }
        ResumePrompt &shown = **prompt;
        if (!offered) {
            shown.hide();
            return;
        }
        // The prompt is offered again only when it is hidden or the checkpoint changed. Frequent
        // playbackChanged signals therefore do not restart its count-down.
        if (!shown.isVisible() || shown.checkpoint() != offer)
            shown.offer(*offer);
        // Centred across the picture, 16 px below its top. With a picture 800 wide and a prompt
        // 300 wide, x is (800 - 300) / 2 = 250. The position is recomputed on each notification,
        // so it follows the picture's width at that time.
        shown.move((picture.width() - shown.width()) / 2, 16);
    };
    QObject::connect(&controller, &StudioController::playbackChanged, &picture, follow);
    QObject::connect(&controller, &StudioController::settingsChanged, &picture, follow);
    follow();
}

} // namespace veilcast::workspace

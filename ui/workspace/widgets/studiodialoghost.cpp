/*
 * Keeps the dialogs on screen in step with the open flags the StudioController holds, so other
 * code opens or closes a dialog by setting a flag, not by touching a widget. On each layout
 * change, follow walks the seven flags this host can show. It builds a fresh dialog with make for
 * each newly open flag and closes any shown dialog whose flag has dropped. When a dialog finishes,
 * its handler forgets it, deletes it and clears the flag. The diagnostics record and the palette
 * rows are rebuilt from the controller's current state each time they are asked for.
 */
#include "ui/workspace/widgets/studiodialoghost.h"

#include "ui/export/widgets/ffmpegexportdialog.h"
#include "ui/export/widgets/playerexportdialog.h"
#include "ui/model/identity.h"
#include "ui/render/widgets/renderdialog.h"
#include "ui/workspace/core/issuereport.h"
#include "ui/workspace/widgets/aboutdialog.h"
#include "ui/workspace/widgets/commandpalette.h"
#include "ui/workspace/widgets/issuereportdialog.h"
#include "ui/workspace/widgets/shortcutsdialog.h"

#include <QDateTime>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QWidget>

#include <cmath>
#include <tuple>

namespace veilcast::workspace {

namespace {

// The flags follow acts on; an open flag outside this list gets no dialog from this host, and
// dialog returns null for it.
constexpr StudioDialog kShownHere[] = {
    StudioDialog::CommandPalette, StudioDialog::Shortcuts, StudioDialog::PlayerExport, StudioDialog::Ffmpeg,
    StudioDialog::Render,         StudioDialog::About,     StudioDialog::IssueReport};

} // namespace

StudioDialogHost::StudioDialogHost(StudioController &controller, QWidget &window, StudioLogs logs)
    : QObject(&window)
    , m_controller(controller)
    , m_window(window)
    , m_logs(logs)
{
    // follow runs on every layout change and once at the end of construction, so flags already
    // open when the host is made are shown at once.
    connect(&controller, &StudioController::layoutChanged, this, &StudioDialogHost::follow);
    // The palette lists the Project as it is now.
    connect(&controller, &StudioController::projectChanged, this, [this] {
        // Only an open palette is refreshed here; a closed one gets fresh rows from make when it
        // next opens.
        if (auto *palette = qobject_cast<CommandPalette *>(dialog(StudioDialog::CommandPalette)))
            palette->setRows(paletteRows());
    });
    follow();
}

QDialog *StudioDialogHost::dialog(StudioDialog which) const
{
    auto it = m_shown.find(which);
    // The QPointer reads null once its dialog has been deleted, so a destroyed dialog also counts
    // as not shown.
    return it == m_shown.end() ? nullptr : it->second.data();
}

void StudioDialogHost::follow()
{
    for (StudioDialog which : kShownHere) {
        QDialog *shown = dialog(which);
        const bool open = m_controller.isDialogOpen(which);
        // An open flag with no dialog gets one built. A closed flag with a dialog still shown gets
        // it closed, and the map entry is left for the finished handler to clear. Matching states
        // need nothing.
        if (open && !shown) {
            // A render needs a source video; without one the flag is cleared again and a warning
            // tells the user why, so no empty render dialog appears.
            if (which == StudioDialog::Render && m_controller.mediaSource().isEmpty()) {
                m_controller.closeDialog(which);
                m_controller.notify(
                    Notice{"Open a video first: the render burns the rules into a copy of it.",
                           "warning",
                           std::nullopt,
                           {}});
                continue;
            }
            QDialog *made = make(which);
            m_shown[which] = made;
            connect(made, &QDialog::finished, this, [this, which, made] {
                // The entry is erased only if it still names this dialog, so a finishing dialog
                // never removes a newer one made for the same flag.
                if (m_shown[which] == made)
                    m_shown.erase(which);
                // deleteLater rather than delete, since this runs inside the dialog's own finished
                // signal.
                made->deleteLater();
                // The studio's keys act again at once, without a click on the window.
                m_window.activateWindow();
                // Tells the controller the dialog is gone when the user closed it, so its flag
                // does not stay open with nothing shown.
                m_controller.closeDialog(which);
            });
            // open() shows the dialog window-modal and returns at once, so follow goes on to the
            // next flag without waiting.
            made->open();
        } else if (!open && shown) {
            shown->close();
        }
    }
}

QDialog *StudioDialogHost::make(StudioDialog which)
{
    // Adapts the dialogs' QString notices to the controller's Notice, with the last two fields
    // left empty.
    auto notice = [this](const QString &message, const QString &type) {
        m_controller.notify(Notice{message.toStdString(), type.toStdString(), std::nullopt, {}});
    };
    switch (which) {
    case StudioDialog::CommandPalette: {
        auto *palette = new CommandPalette(&m_window);
        palette->setRows(paletteRows());
        palette->onRun = [this](const PaletteCommand &row) {
            runPaletteRow(row);
        };
        return palette;
    }
    case StudioDialog::PlayerExport: {
        auto *dialog
            = new exporters::PlayerExportDialog(m_controller.project(), m_controller.host(), &m_window);
        dialog->onNotice = notice;
        // These hand-offs set another flag rather than building a dialog here, so dialogs are made
        // in only one place, through follow and make.
        dialog->onOpenFfmpeg = [this] {
            m_controller.openDialog(StudioDialog::Ffmpeg);
        };
        dialog->onExportEvent = [this](const std::string &format, const std::string &action) {
            m_controller.trackEvent("export_generated",
                                    {{"format", format},
                                     {"action", action},
                                     {"cuesCount", static_cast<int>(m_controller.project().cues().size())}});
        };
        return dialog;
    }
    case StudioDialog::Ffmpeg: {
        auto *dialog = new exporters::FfmpegExportDialog(m_controller.project(), &m_window);
        dialog->onNotice = notice;
        dialog->onRender = [this] {
            m_controller.openDialog(StudioDialog::Render);
        };
        return dialog;
    }
    case StudioDialog::Render: {
        // The whole document, as the exports carry it: the family filter only changes playback.
        auto plan
            = std::make_shared<const model::CensorPlan>(model::CensorPlan::build(m_controller.project()));
        return new render::RenderDialog(m_controller.mediaSource(), std::move(plan),
                                        m_controller.renderFunction(), &m_window);
    }
    case StudioDialog::About: {
        AboutInputs inputs;
        inputs.cueCount = m_controller.project().cues().size();
        inputs.durationMs = m_controller.durationMs();
        inputs.mode = m_controller.settings().mode;
        inputs.mediaPath = m_controller.mediaSource();
        inputs.engine = m_controller.engine();
        auto *about = new AboutDialog(std::move(inputs), m_logs.analytics, &m_window);
        // The diagnostics JSON is built only when the about view asks for it, indented by two
        // spaces, so it reflects the moment of the request.
        about->diagnosticsJson = [this] {
            return diagnostics().dump(2);
        };
        return about;
    }
    case StudioDialog::IssueReport: {
        auto *report = new IssueReportDialog(diagnostics(), m_logs.store, &m_window);
        // The form starts from the choices at its last closing; on first use these are
        // "playback_crash" with diagnostics attached.
        report->setCategory(m_issueCategory);
        report->setIncludeDiagnostics(m_attachDiagnostics);
        connect(report, &QDialog::finished, this, [this, report] {
            m_issueCategory = report->category();
            m_attachDiagnostics = report->includesDiagnostics();
        });
        // The form follows the session's cue count, duration and mode while it is open.
        auto inputs = [this] {
            // The seconds are floored, so a duration going from 65400 ms to 65900 ms keeps the
            // tuple at 65 and does not restart the form.
            return std::make_tuple(m_controller.project().cues().size(),
                                   std::floor(m_controller.durationMs() / 1000),
                                   m_controller.settings().mode);
        };
        // last starts with the values from when the form opened; the form is rebuilt with fresh
        // diagnostics only when cue count, whole seconds or mode really change, not on every
        // signal.
        auto restart = [this, report, inputs, last = inputs()]() mutable {
            if (inputs() == last)
                return;
            last = inputs();
            report->restart(diagnostics());
        };
        for (auto signal : {&StudioController::projectChanged, &StudioController::settingsChanged,
                            &StudioController::playbackChanged})
            connect(&m_controller, signal, report, restart);
        return report;
    }
    // Any other flag falls to the shortcuts view; through follow, only Shortcuts reaches here,
    // since kShownHere holds no other flag without its own case.
    case StudioDialog::Shortcuts:
    default:
        return new ShortcutsDialog(&m_window);
    }
}

model::Json StudioDialogHost::diagnostics() const
{
    DiagnosticsFacts facts;
    facts.platform = QSysInfo::prettyProductName().toStdString();
    facts.userAgent = std::string(identity::kFullName) + " (Qt " + qVersion() + ", "
                      + QSysInfo::kernelType().toStdString() + " "
                      + QSysInfo::currentCpuArchitecture().toStdString() + ")";
    // Without a primary screen, screenResolution is not set here.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        facts.screenResolution
            = std::to_string(screen->size().width()) + "x" + std::to_string(screen->size().height());
    facts.timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    model::Json members = model::Json::object();
    members["cuesCount"] = m_controller.project().cues().size();
    members["videoDuration"] = m_controller.durationMs() / 1000;
    members["mode"] = m_controller.settings().mode;
    // The record combines the machine facts, the errors the telemetry reports as recent, and the
    // session members.
    return collectDiagnostics(facts, m_logs.errors.getRecentErrors(), members);
}

std::vector<PaletteCommand> StudioDialogHost::paletteRows() const
{
    PaletteContext context;
    // Each flag reflects the session now: a linked disk video, studio mode, the selected cue's
    // type if one is selected, and whether shot cuts are known.
    context.diskLinked = !m_controller.diskVideoPath().isEmpty();
    context.studioMode = m_controller.settings().mode == "studio";
    if (const model::Cue *selected = m_controller.selectedCue())
        context.selectedCueType = selected->type();
    context.shotCutsKnown = !m_controller.shotCuts().empty();
    return paletteCommands(m_controller.project(), context);
}

void StudioDialogHost::runPaletteRow(const PaletteCommand &row)
{
    const std::string &id = row.id;
    // Rows are matched by id; widen-to-shot and track-motion run only while a cue is selected. A
    // row matching no branch seeks to its seekMs only when its category is "Cues", and does
    // nothing otherwise.
    if (id == "save-companion-sidecar")
        m_controller.onSaveCompanionSidecar();
    else if (id == "toggle-mode") {
        m_controller.onToggleMode();
        // The event records the mode as it is after the toggle.
        m_controller.trackEvent("mode_toggled", {{"mode", m_controller.settings().mode}});
    } else if (id == "ai-scanner")
        m_controller.openDialog(StudioDialog::ProfanityScanner);
    else if (id == "widen-to-shot" && m_controller.selectedCueId())
        m_controller.onWidenToShot(*m_controller.selectedCueId());
    else if (id == "track-motion" && m_controller.selectedCueId())
        m_controller.onTrackMotion(*m_controller.selectedCueId());
    else if (id == "ffmpeg-export")
        m_controller.openDialog(StudioDialog::Ffmpeg);
    else if (id == "export-json") {
        // The event is tracked before the export runs.
        m_controller.trackEvent(
            "export_generated",
            {{"format", "json"}, {"cuesCount", static_cast<int>(m_controller.project().cues().size())}});
        m_controller.onExportJson();
    } else if (id == "export-players")
        m_controller.openDialog(StudioDialog::PlayerExport);
    else if (id == "load-demo")
        m_controller.onLoadDemo();
    else if (id == "shortcuts")
        m_controller.openDialog(StudioDialog::Shortcuts);
    else if (id == "about-modal")
        m_controller.openDialog(StudioDialog::About);
    else if (row.category == "Cues")
        m_controller.onSeekMs(row.seekMs);
}

} // namespace veilcast::workspace

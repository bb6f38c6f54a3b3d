#pragma once

#include "ui/workspace/core/commandpalette.h"
#include "ui/workspace/core/errortelemetry.h"
#include "ui/workspace/core/usageanalytics.h"
#include "ui/workspace/studiocontroller.h"

#include <QObject>
#include <QPointer>

#include <map>

class QDialog;
class QWidget;

namespace veilcast::workspace {

// The local logs the about view and the issue report read and write.
struct StudioLogs
{
    KeyValueStore &store;
    UsageAnalytics &analytics;
    ErrorTelemetry &errors;
};

// Shows the dialogs the session has open and tells the session when the user closes one: the
// controller holds the open flags, this follows them. Each dialog is made afresh when it opens.
class StudioDialogHost : public QObject
{
    Q_OBJECT

public:
    StudioDialogHost(StudioController &controller, QWidget &window, StudioLogs logs);

    // The diagnostics record of this moment: machine, recent errors and the session.
    model::Json diagnostics() const;

    // The dialog shown for this flag, or null while it is closed (or has no view here).
    QDialog *dialog(StudioDialog which) const;

private:
    void follow();
    QDialog *make(StudioDialog which);
    void runPaletteRow(const PaletteCommand &row);
    std::vector<PaletteCommand> paletteRows() const;

    StudioController &m_controller;
    QWidget &m_window;
    StudioLogs m_logs;
    // The report form's category and attach choice, kept between openings.
    std::string m_issueCategory = "playback_crash";
    bool m_attachDiagnostics = true;
    std::map<StudioDialog, QPointer<QDialog>> m_shown;
};

} // namespace veilcast::workspace

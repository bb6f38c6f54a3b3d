#pragma once

#include "ui/workspace/widgets/systemdiagnostics.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace veilcast::workspace {

class MediaEngine;
class UsageAnalytics;

// What the about view shows of the session.
struct AboutInputs
{
    std::size_t cueCount = 0;
    double durationMs = 0;
    std::string mode = "movie";
    QString mediaPath;             // probed for the decoders it uses
    MediaEngine *engine = nullptr; // null while it loads
};

// The about view: the author credits ("Developer") and the system information ("System Info":
// versions, display, the session, the local usage counters with their controls, and the
// diagnostics record). Opens on "Developer" every time.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    AboutDialog(AboutInputs inputs, UsageAnalytics &analytics, QWidget *parent = nullptr);

    // The diagnostics record as JSON (two-space indent), for "Copy Diagnostics".
    std::function<std::string()> diagnosticsJson;

    QTabWidget *tabs() const { return m_tabs; }
    // "m:ss" of whole seconds; "0:00" without a duration.
    static QString durationText(double durationMs);
    // The Sessions, Exports and Cues Created counters as shown.
    QString countersText() const;

    void toggleAnalytics();
    void purgeAnalytics();

private:
    QWidget *developerPanel();
    QWidget *systemPanel();
    void refreshAnalytics();

    AboutInputs m_inputs;
    UsageAnalytics &m_analytics;
    SystemDiagnostics m_system;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_analyticsBadge = nullptr;
    QPushButton *m_analyticsToggle = nullptr;
    QLabel *m_sessions = nullptr;
    QLabel *m_exports = nullptr;
    QLabel *m_cues = nullptr;
    QPushButton *m_inspect = nullptr;
    QPlainTextEdit *m_data = nullptr;
};

} // namespace veilcast::workspace

/*
 * Builds a modal about dialog with a developer tab and a system tab; all text is fixed when the
 * dialog is built, except the analytics part. System diagnostics are read once, in the
 * constructor, from the inputs' media path and engine. The analytics badge, toggle, counters and
 * data view are bound to a UsageAnalytics held by reference, so that object must outlive the
 * dialog. Toggling and purging each change that object first, then call refreshAnalytics, which
 * reads everything back. The copy buttons put JSON or contact text on the clipboard and briefly
 * change their own label.
 */
#include "ui/workspace/widgets/aboutdialog.h"

#include "ui/export/widgets/dialogchrome.h"
#include "ui/model/identity.h"
#include "ui/workspace/core/issuereport.h"
#include "ui/workspace/core/usageanalytics.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace veilcast::workspace {

namespace {

// The contact address is only copied to the clipboard by the Copy Email button and is never shown
// as text.
constexpr const char *kAuthorName = "The Veilcast Team";
constexpr const char *kAuthorContact = "team@veilcast.studio";
constexpr const char *kLicence = "MIT License";

// The object name "aboutSection" ties these labels to the section rule in the dialog's stylesheet.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("aboutSection"));
    return label;
}

QLabel *link(const QString &text, const char *address, QWidget *parent)
{
    // The visible text is HTML-escaped so characters like '&' show literally, while the address is
    // placed into href as given.
    auto *label = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:#60a5fa;\">%2</a>")
                                 .arg(QString::fromUtf8(address), text.toHtmlEscaped()),
                             parent);
    // Links open in the user's browser, never inside the studio.
    label->setOpenExternalLinks(true);
    return label;
}

// Upper-cases only the first character, so "movie" shows as "Movie". An empty mode stays empty.
QString capitalised(const std::string &mode)
{
    QString text = QString::fromStdString(mode);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QString AboutDialog::durationText(double durationMs)
{
    // The negated test also catches NaN, which fails every comparison. Together with the isfinite
    // check, zero, negative, NaN and infinite values all show as "0:00".
    if (!(durationMs > 0) || !std::isfinite(durationMs))
        return QStringLiteral("0:00");
    const long long seconds = static_cast<long long>(std::floor(durationMs / 1000));
    // Minutes are not folded into hours, and seconds are padded to two digits. For example, 125500
    // ms floors to 125 s, shown as "2:05", and 3725000 ms shows as "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

AboutDialog::AboutDialog(AboutInputs inputs, UsageAnalytics &analytics, QWidget *parent)
    : QDialog(parent)
    , m_inputs(std::move(inputs))
    , m_analytics(analytics)
    , m_system(readSystemDiagnostics(m_inputs.mediaPath, m_inputs.engine))
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("About Veilcast"));
    setModal(true);
    resize(720, 640);
    // Rules are keyed by object name, such as #aboutBadge and #aboutValue, so the helpers below
    // only set names and take their colours from here.
    setStyleSheet(QStringLiteral(
        "#aboutDialog { background: #111114; }"
        "QLabel { color: #d4d4d8; }"
        "#dialogTitle { color: white; font-size: 18px; font-weight: 700; }"
        "#dialogSubtitle { color: #a1a1aa; }"
        "#aboutBadge, #dialogBadge { color: #93c5fd; background: #172554; border: 1px solid #1e3a8a; "
        "border-radius: 4px;"
        " padding: 1px 6px; font-size: 10px; }"
        "#aboutSection { color: #60a5fa; font-weight: 700; font-size: 12px; margin-top: 8px; }"
        "#aboutValue { color: white; }"
        "QTabWidget::pane { border: 1px solid #27272a; border-radius: 6px; }"
        "QTabBar::tab { background: #18181b; color: #a1a1aa; padding: 6px 16px; border: 1px solid #27272a; }"
        "QTabBar::tab:selected { background: #1e3a8a; color: white; }"
        "QPushButton, QToolButton { background: #27272a; color: white; border: 1px solid #3f3f46;"
        " border-radius: 6px; padding: 5px 12px; }"
        "QPlainTextEdit { background: #09090b; color: #d4d4d8; font-family: monospace; font-size: 11px; }"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->addLayout(exporters::dialogHeader(
        *this, QStringLiteral("About Veilcast"),
        QStringLiteral("Smart Video & Audio Censorship, Redaction & Auto-Skip Studio"),
        QString::fromUtf8(identity::kVersionBadge), QStringLiteral("Close (Esc)")));

    m_tabs = new QTabWidget(this);
    // The developer tab is added first, so index 0 opens on it.
    m_tabs->addTab(developerPanel(), QStringLiteral("Developer"));
    m_tabs->addTab(systemPanel(), QStringLiteral("System Info"));
    m_tabs->setCurrentIndex(0);
    column->addWidget(m_tabs, 1);

    auto *footer = new QHBoxLayout;
    auto *credit
        = new QLabel(QStringLiteral("Crafted with \u2665 by <a href=\"%1\" style=\"color:#60a5fa;\">%2</a>")
                         .arg(QString::fromUtf8(kSourceRepository), QString::fromUtf8(kAuthorName)),
                     this);
    credit->setOpenExternalLinks(true);
    footer->addWidget(credit);
    footer->addWidget(link(QStringLiteral("Source"), kSourceRepository, this));
    footer->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("Close"), this);
    // Close uses reject, the same result as Esc or closing the window.
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(done);
    column->addLayout(footer);
    // Must run after systemPanel has created the badge, toggle, counter labels and data view,
    // because refreshAnalytics uses all of them.
    refreshAnalytics();
}

QWidget *AboutDialog::developerPanel()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    auto *who = new QHBoxLayout;
    auto *initials = new QLabel(QStringLiteral("VT"), panel);
    // A 48×48 size with a 24px radius draws the initials as a circle.
    initials->setFixedSize(48, 48);
    initials->setAlignment(Qt::AlignCenter);
    initials->setStyleSheet(
        QStringLiteral("background: #2563eb; color: white; border-radius: 24px; font-weight: 700;"));
    who->addWidget(initials);
    auto *names = new QVBoxLayout;
    auto *name = new QLabel(QString::fromUtf8(kAuthorName), panel);
    name->setObjectName(QStringLiteral("aboutValue"));
    names->addWidget(name);
    names->addWidget(new QLabel(QStringLiteral("@veilcast \u2022 Desktop media tools"), panel));
    who->addLayout(names, 1);
    auto *role = new QLabel(QStringLiteral("Author & Maintainer"), panel);
    role->setObjectName(QStringLiteral("aboutBadge"));
    who->addWidget(role, 0, Qt::AlignTop);
    column->addLayout(who);
    auto *bio = new QLabel(
        QStringLiteral("Veilcast Studio makes censor documents for films: timed skips, mutes, "
                       "bleeps and masks, previewed live and exported to the players and editors "
                       "people already use. It runs offline and sends nothing anywhere."),
        panel);
    bio->setWordWrap(true);
    column->addWidget(bio);
    auto *links = new QHBoxLayout;
    links->addWidget(link(QStringLiteral("Profile"), identity::kWebAddress, panel));
    links->addWidget(link(QStringLiteral("Source repository"), kSourceRepository, panel));
    auto *email = new QPushButton(QStringLiteral("Copy Email"), panel);
    email->setObjectName(QStringLiteral("copyEmail"));
    // The lambda captures only the button pointer, which the panel owns, and puts the constant
    // contact text on the clipboard.
    connect(email, &QPushButton::clicked, this, [email] {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(kAuthorContact));
        exporters::flashButtonText(email, QStringLiteral("Email Copied!"), QStringLiteral("Copy Email"));
    });
    links->addWidget(email);
    links->addStretch(1);
    column->addLayout(links);

    column->addWidget(heading(QStringLiteral("Open Source Community"), panel));
    auto *licence = new QLabel(QString::fromUtf8(kLicence), panel);
    licence->setObjectName(QStringLiteral("aboutBadge"));
    column->addWidget(licence, 0, Qt::AlignLeft);
    column->addWidget(
        new QLabel(QStringLiteral("Bug reports, word lists and translations are welcome."), panel));
    auto *community = new QHBoxLayout;
    community->addWidget(link(QStringLiteral("Issues"), kIssueList, panel));
    community->addWidget(link(QStringLiteral("Releases"), kReleasesPage, panel));
    community->addStretch(1);
    column->addLayout(community);
    column->addStretch(1);
    return panel;
}

QWidget *AboutDialog::systemPanel()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    auto *environment = new QHBoxLayout;
    environment->addWidget(heading(QStringLiteral("Environment & Runtime"), panel));
    auto *shell = new QLabel(QStringLiteral("Native Desktop App (Qt Widgets)"), panel);
    shell->setObjectName(QStringLiteral("aboutBadge"));
    environment->addWidget(shell);
    environment->addStretch(1);
    column->addLayout(environment);

    auto *form = new QFormLayout;
    // Every value label can be selected with the mouse for copying. The name defaults to
    // "aboutValue" for styling, and some rows pass their own name instead.
    auto value = [panel](const QString &text, const char *name = "aboutValue") {
        auto *label = new QLabel(text, panel);
        label->setObjectName(QString::fromUtf8(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    form->addRow(QStringLiteral("Version"), value(QString::fromUtf8(identity::kVersionBadge)));
    form->addRow(QStringLiteral("Release"), value(QString::fromUtf8(identity::kFullName)));
    form->addRow(QStringLiteral("Display"), value(m_system.screenResolution));
    form->addRow(QStringLiteral("Active Cues"), value(QStringLiteral("%1 rules").arg(m_inputs.cueCount)));
    form->addRow(QStringLiteral("Timeline Duration"),
                 value(durationText(m_inputs.durationMs), "aboutDuration"));
    form->addRow(QStringLiteral("Active Mode"), value(capitalised(m_inputs.mode)));
    form->addRow(QStringLiteral("Platform"), value(m_system.platform));
    form->addRow(QStringLiteral("Qt"), value(m_system.qtVersion));
    form->addRow(QStringLiteral("FFmpeg"), value(m_system.ffmpegVersion));
    form->addRow(QStringLiteral("SDL"), value(m_system.sdlVersion));
    form->addRow(QStringLiteral("Audio Driver"), value(m_system.audioDriver));
    form->addRow(QStringLiteral("Video Decoder"), value(m_system.videoDecoder, "aboutVideoDecoder"));
    form->addRow(QStringLiteral("Audio Decoder"), value(m_system.audioDecoder));
    column->addLayout(form);

    auto *analyticsRow = new QHBoxLayout;
    analyticsRow->addWidget(heading(QStringLiteral("Privacy-First Usage Analytics"), panel));
    m_analyticsBadge = new QLabel(panel);
    m_analyticsBadge->setObjectName(QStringLiteral("aboutBadge"));
    analyticsRow->addWidget(m_analyticsBadge);
    analyticsRow->addStretch(1);
    m_analyticsToggle = new QPushButton(panel);
    m_analyticsToggle->setObjectName(QStringLiteral("analyticsToggle"));
    connect(m_analyticsToggle, &QPushButton::clicked, this, &AboutDialog::toggleAnalytics);
    analyticsRow->addWidget(m_analyticsToggle);
    column->addLayout(analyticsRow);
    auto *privacy = new QLabel(
        QStringLiteral(
            "Zero-PII guarantee: We <b>never</b> record or transmit movie names, video paths, or subtitle "
            "text. Telemetry records only aggregate feature actions (e.g. export counts) to improve "
            "stability."),
        panel);
    privacy->setWordWrap(true);
    column->addWidget(privacy);
    auto *counters = new QHBoxLayout;
    // The counters start empty and get their numbers from the first refreshAnalytics call.
    m_sessions = value(QString(), "analyticsSessions");
    m_exports = value(QString(), "analyticsExports");
    m_cues = value(QString(), "analyticsCues");
    for (auto [label, title] :
         {std::pair{m_sessions, "Sessions"}, {m_exports, "Exports"}, {m_cues, "Cues Created"}}) {
        auto *box = new QVBoxLayout;
        label->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: white;"));
        box->addWidget(label);
        box->addWidget(new QLabel(QString::fromUtf8(title), panel));
        counters->addLayout(box);
    }
    counters->addStretch(1);
    column->addLayout(counters);
    auto *buttons = new QHBoxLayout;
    m_inspect = new QPushButton(QStringLiteral("Inspect Data"), panel);
    m_inspect->setObjectName(QStringLiteral("inspectData"));
    buttons->addWidget(m_inspect);
    auto *copyJson = new QPushButton(QStringLiteral("Copy JSON"), panel);
    buttons->addWidget(copyJson);
    auto *purge = new QPushButton(QStringLiteral("Purge Data"), panel);
    purge->setObjectName(QStringLiteral("purgeData"));
    buttons->addWidget(purge);
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_data = new QPlainTextEdit(panel);
    m_data->setReadOnly(true);
    // The data view starts hidden. refreshAnalytics only rewrites it while it is shown.
    m_data->hide();
    column->addWidget(m_data, 1);
    // Each click flips visibility and reloads the JSON first, so opening the view always shows
    // current data.
    connect(m_inspect, &QPushButton::clicked, this, [this] {
        const bool show = m_data->isHidden();
        m_data->setPlainText(QString::fromStdString(m_analytics.exportAnalyticsJson()));
        m_data->setVisible(show);
        m_inspect->setText(show ? QStringLiteral("Hide Data") : QStringLiteral("Inspect Data"));
    });
    connect(copyJson, &QPushButton::clicked, this, [this, copyJson] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(m_analytics.exportAnalyticsJson()));
        exporters::flashButtonText(copyJson, QStringLiteral("Copied"), QStringLiteral("Copy JSON"));
    });
    connect(purge, &QPushButton::clicked, this, &AboutDialog::purgeAnalytics);

    auto *diagnosticsRow = new QHBoxLayout;
    diagnosticsRow->addWidget(heading(QStringLiteral("Diagnostics Telemetry"), panel));
    diagnosticsRow->addStretch(1);
    auto *copyDiagnostics = new QPushButton(QStringLiteral("Copy Diagnostics"), panel);
    copyDiagnostics->setObjectName(QStringLiteral("copyDiagnostics"));
    connect(copyDiagnostics, &QPushButton::clicked, this, [this, copyDiagnostics] {
        // The clipboard is written only when the diagnosticsJson callable has been set.
        if (diagnosticsJson)
            QGuiApplication::clipboard()->setText(QString::fromStdString(diagnosticsJson()));
        exporters::flashButtonText(copyDiagnostics, QStringLiteral("Copied"),
                                   QStringLiteral("Copy Diagnostics"));
    });
    diagnosticsRow->addWidget(copyDiagnostics);
    column->addLayout(diagnosticsRow);
    column->addWidget(new QLabel(QStringLiteral("Desktop App Runtime"), panel));
    column->addStretch(1);
    return panel;
}

QString AboutDialog::countersText() const
{
    // Joins the three counter texts with spaces, in the order sessions, exports, cues, for example
    // "3 1 12".
    return QStringLiteral("%1 %2 %3").arg(m_sessions->text(), m_exports->text(), m_cues->text());
}

void AboutDialog::refreshAnalytics()
{
    const bool enabled = m_analytics.isAnalyticsEnabled();
    m_analyticsBadge->setText(enabled ? QStringLiteral("Opted In") : QStringLiteral("Disabled"));
    m_analyticsToggle->setText(enabled ? QStringLiteral("Disable") : QStringLiteral("Enable"));
    const model::Json summary = m_analytics.getAnalyticsSummary();
    // A missing key or a value that is not a number counts as 0. For example, {"sessionCount": 4}
    // shows sessions as 4, and exports and cues as 0.
    auto count = [&summary](const char *key) {
        return QString::number(summary.value(key, model::Json(0)).is_number() ? summary[key].get<long long>()
                                                                              : 0);
    };
    m_sessions->setText(count("sessionCount"));
    m_exports->setText(count("exportsCount"));
    m_cues->setText(count("cuesCreatedCount"));
    if (!m_data->isHidden())
        m_data->setPlainText(QString::fromStdString(m_analytics.exportAnalyticsJson()));
}

void AboutDialog::toggleAnalytics()
{
    // Flips the stored setting, then redraws so the badge and button text follow the new state.
    m_analytics.setAnalyticsEnabled(!m_analytics.isAnalyticsEnabled());
    refreshAnalytics();
}

void AboutDialog::purgeAnalytics()
{
    // After clearing, the refresh shows whatever the cleared summary reports, which is 0 for any
    // counter it no longer holds.
    m_analytics.clearAnalytics();
    refreshAnalytics();
}

} // namespace veilcast::workspace

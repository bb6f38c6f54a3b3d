/*
 * A two-page modal for writing an issue report. The form page collects category, title,
 * description and an optional email; the second page confirms the report was recorded. report()
 * gathers the form into an IssueReport, and markdown, submit, copyMarkdown and openTracker all
 * start from it, so what is copied, saved and linked always matches the current fields. The
 * diagnostics JSON comes from the constructor or restart and is attached only while the checkbox
 * is ticked. openUrl and nowMs are replaceable members, set here to the desktop service and the
 * system clock.
 */
#include "ui/workspace/widgets/issuereportdialog.h"

#include "ui/export/widgets/dialogchrome.h"
#include "ui/model/identity.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace veilcast::workspace {

namespace {

// Uses the view's explicit length, so a string_view with no terminating null converts correctly.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

IssueReportDialog::IssueReportDialog(model::Json diagnostics, KeyValueStore &store, QWidget *parent)
    : QDialog(parent)
    , m_diagnostics(std::move(diagnostics))
    , m_store(store)
{
    setObjectName(QStringLiteral("issueReportDialog"));
    setWindowTitle(QStringLiteral("Report an Issue or Feedback"));
    setModal(true);
    resize(600, 560);
    setStyleSheet(QStringLiteral(
        "#issueReportDialog { background: #111114; }"
        "QLabel, QCheckBox { color: #d4d4d8; }"
        "#dialogTitle, #reportTitle { color: white; font-size: 17px; font-weight: 700; }"
        "#dialogSubtitle, #reportSummary { color: #a1a1aa; }"
        "QLineEdit, QPlainTextEdit, QComboBox { background: #18181b; color: #f4f4f5; border: 1px solid "
        "#3f3f46;"
        " border-radius: 5px; padding: 4px; }"
        "QPushButton, QToolButton { background: #27272a; color: white; border: 1px solid #3f3f46;"
        " border-radius: 6px; padding: 5px 12px; }"
        "#submitReport { background: #1d4ed8; border-color: #3b82f6; }"));
    // Defaults stored in members, so anything holding the dialog can replace them before they are
    // used.
    openUrl = [](const QString &url) {
        QDesktopServices::openUrl(QUrl(url));
    };
    nowMs = [] {
        return QDateTime::currentMSecsSinceEpoch();
    };

    auto *column = new QVBoxLayout(this);
    column->addLayout(
        exporters::dialogHeader(*this, QStringLiteral("Report an Issue or Feedback"),
                                QStringLiteral("Help improve Veilcast video skipping and audio bleeping")));

    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);

    auto *formPage = new QWidget(m_pages);
    auto *formColumn = new QVBoxLayout(formPage);
    auto *form = new QFormLayout;
    m_category = new QComboBox(formPage);
    // Each item shows the label and stores the id as its data, which setCategory and category()
    // look up.
    for (const IssueCategory &category : kIssueCategories)
        m_category->addItem(qs(category.label), qs(category.id));
    form->addRow(QStringLiteral("Issue Category"), m_category);
    m_title = new QLineEdit(formPage);
    m_title->setObjectName(QStringLiteral("reportTitleField"));
    m_title->setPlaceholderText(QStringLiteral("e.g. Skip cue at 01:23 skips too late"));
    form->addRow(QStringLiteral("Issue Title"), m_title);
    m_description = new QPlainTextEdit(formPage);
    m_description->setPlaceholderText(QStringLiteral("What happened? What was the expected behavior?"));
    // Tall enough for three lines of text plus 16 pixels for frame and padding.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 16);
    form->addRow(QStringLiteral("Description"), m_description);
    m_email = new QLineEdit(formPage);
    m_email->setPlaceholderText(QStringLiteral("you@example.com"));
    form->addRow(QStringLiteral("Contact Email (Optional)"), m_email);
    formColumn->addLayout(form);
    m_attach = new QCheckBox(QStringLiteral("Attach video player environment & telemetry"), formPage);
    // Diagnostics are attached by default. Toggling the box shows or hides the summary line and
    // changes what report() includes.
    m_attach->setChecked(true);
    connect(m_attach, &QCheckBox::toggled, this, &IssueReportDialog::refreshSummary);
    formColumn->addWidget(m_attach);
    m_summary = new QLabel(formPage);
    m_summary->setObjectName(QStringLiteral("reportSummary"));
    m_summary->setWordWrap(true);
    formColumn->addWidget(m_summary);
    formColumn->addStretch(1);
    auto *buttons = new QHBoxLayout;
    m_copy = new QPushButton(QStringLiteral("Copy"), formPage);
    connect(m_copy, &QPushButton::clicked, this, &IssueReportDialog::copyMarkdown);
    buttons->addWidget(m_copy);
    auto *tracker = new QPushButton(qs(kIssueTrackerName), formPage);
    connect(tracker, &QPushButton::clicked, this, &IssueReportDialog::openTracker);
    buttons->addWidget(tracker);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), formPage);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto *submitButton = new QPushButton(QStringLiteral("Submit Report"), formPage);
    submitButton->setObjectName(QStringLiteral("submitReport"));
    connect(submitButton, &QPushButton::clicked, this, &IssueReportDialog::submit);
    buttons->addWidget(submitButton);
    formColumn->addLayout(buttons);
    m_pages->addWidget(formPage);

    auto *donePage = new QWidget(m_pages);
    auto *doneColumn = new QVBoxLayout(donePage);
    auto *recorded = new QLabel(QStringLiteral("Report Recorded Locally"), donePage);
    recorded->setObjectName(QStringLiteral("reportTitle"));
    doneColumn->addWidget(recorded, 0, Qt::AlignHCenter);
    auto *saved
        = new QLabel(QStringLiteral("Your feedback and player diagnostics have been saved to local error "
                                    "storage and queued for review."),
                     donePage);
    saved->setWordWrap(true);
    saved->setAlignment(Qt::AlignCenter);
    doneColumn->addWidget(saved);
    auto *doneButtons = new QHBoxLayout;
    doneButtons->addStretch(1);
    auto *copyMarkdownButton = new QPushButton(QStringLiteral("Copy Markdown"), donePage);
    // Captures its own button, so the "Copied!" flash lands on it rather than on m_copy.
    connect(copyMarkdownButton, &QPushButton::clicked, this, [this, copyMarkdownButton] {
        QGuiApplication::clipboard()->setText(markdown());
        exporters::flashButtonText(copyMarkdownButton, QStringLiteral("Copied!"),
                                   QStringLiteral("Copy Markdown"));
    });
    doneButtons->addWidget(copyMarkdownButton);
    auto *openIssue = new QPushButton(QStringLiteral("Open %1 Issue").arg(qs(kIssueTrackerName)), donePage);
    connect(openIssue, &QPushButton::clicked, this, &IssueReportDialog::openTracker);
    doneButtons->addWidget(openIssue);
    auto *doneClose = new QPushButton(QStringLiteral("Close"), donePage);
    connect(doneClose, &QPushButton::clicked, this, &QDialog::accept);
    doneButtons->addWidget(doneClose);
    doneButtons->addStretch(1);
    doneColumn->addLayout(doneButtons);
    doneColumn->addStretch(1);
    m_pages->addWidget(donePage);
    refreshSummary();
}

// Reuses the dialog for a new report: fresh diagnostics, empty text fields, the form page. The
// category and the checkbox keep their previous values.
void IssueReportDialog::restart(model::Json diagnostics)
{
    m_diagnostics = std::move(diagnostics);
    m_title->clear();
    m_description->clear();
    m_email->clear();
    m_copy->setText(QStringLiteral("Copy"));
    m_pages->setCurrentIndex(0);
    refreshSummary();
}

void IssueReportDialog::setCategory(const std::string &id)
{
    // An unknown id leaves the current category unchanged.
    const int index = m_category->findData(QString::fromStdString(id));
    if (index >= 0)
        m_category->setCurrentIndex(index);
}

std::string IssueReportDialog::category() const
{
    return m_category->currentData().toString().toStdString();
}

void IssueReportDialog::setIncludeDiagnostics(bool include)
{
    m_attach->setChecked(include);
}

bool IssueReportDialog::includesDiagnostics() const
{
    return m_attach->isChecked();
}

bool IssueReportDialog::showsRecorded() const
{
    return m_pages->currentIndex() == 1;
}

void IssueReportDialog::refreshSummary()
{
    const model::Json &d = m_diagnostics;
    // Reads one string field, falling back when the JSON is not an object, lacks the key, or holds
    // a non-string there.
    auto text = [&d](const char *key, const char *fallback) {
        return d.is_object() && d.contains(key) && d[key].is_string()
                   ? QString::fromStdString(d[key].get<std::string>())
                   : QString::fromUtf8(fallback);
    };
    // Example: platform "linux", resolution "1920x1080" and no mode give "App v<version> • linux •
    // 1920x1080 • Mode: player".
    QString line = QStringLiteral("App v%1 \u2022 %2 \u2022 %3 \u2022 Mode: %4")
                       .arg(QString::fromUtf8(identity::kVersion), text("platform", ""),
                            text("screenResolution", ""), text("mode", "player"));
    // Counts entries of recentErrors with size(): two entries add the count 2 in parentheses; a
    // missing key counts as 0 and adds nothing.
    const std::size_t errors = d.is_object() && d.contains("recentErrors") ? d["recentErrors"].size() : 0;
    if (errors > 0)
        line += QStringLiteral(" (%1 recent error logged)").arg(errors);
    m_summary->setText(line);
    // The line is rebuilt even while hidden, so ticking the box shows it up to date.
    m_summary->setVisible(m_attach->isChecked());
}

IssueReport IssueReportDialog::report() const
{
    IssueReport report;
    report.category = category();
    // The fields are trimmed, so a title of only spaces counts as empty in submit.
    report.title = trimmedText(m_title->text().toStdString());
    report.description = trimmedText(m_description->toPlainText().toStdString());
    report.email = trimmedText(m_email->text().toStdString());
    report.includeDiagnostics = m_attach->isChecked();
    // With the box unticked, diagnostics keeps IssueReport's default value.
    if (report.includeDiagnostics)
        report.diagnostics = m_diagnostics;
    return report;
}

QString IssueReportDialog::markdown() const
{
    return QString::fromStdString(buildIssueMarkdown(report()));
}

bool IssueReportDialog::submit()
{
    const IssueReport current = report();
    // Title and description are both required. Returning false leaves the form page up with
    // nothing saved.
    if (current.title.empty() || current.description.empty())
        return false;
    // A failed save is only written to stderr; the confirmation page still shows.
    if (!saveUserReport(m_store, current, nowMs()))
        std::fprintf(stderr, "Failed to save user report: the store did not keep it\n");
    // Page 1 is the confirmation page; showsRecorded checks the same index.
    m_pages->setCurrentIndex(1);
    return true;
}

void IssueReportDialog::copyMarkdown()
{
    QGuiApplication::clipboard()->setText(markdown());
    exporters::flashButtonText(m_copy, QStringLiteral("Copied"), QStringLiteral("Copy"));
}

void IssueReportDialog::openTracker()
{
    // The page opens with the report filled in; the text is on the clipboard as well, for a
    // tracker that cuts long addresses.
    QGuiApplication::clipboard()->setText(markdown());
    // issueTrackerLink builds the address from the report. Without openUrl, the markdown still
    // reaches the clipboard and the dialog still closes.
    if (openUrl)
        openUrl(QString::fromStdString(issueTrackerLink(report())));
    // Closes the dialog whichever page the button was on.
    accept();
}

} // namespace veilcast::workspace

#pragma once

#include "ui/workspace/core/issuereport.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace veilcast::workspace {

// The problem report form: stored locally on submit, turned into Markdown for the clipboard, or
// opened as a new issue on the project's tracker in the user's browser. Nothing is sent by itself.
class IssueReportDialog : public QDialog
{
    Q_OBJECT

public:
    // `diagnostics` is the record of this moment (cues, duration, mode included); `store` keeps
    // submitted reports.
    IssueReportDialog(model::Json diagnostics, KeyValueStore &store, QWidget *parent = nullptr);

    // The session moved on (its cue count, duration or mode): a fresh diagnostics record, the text
    // fields and the copied state cleared, and the form shown again.
    void restart(model::Json diagnostics);

    // The category and the attach choice, kept by the opener between openings.
    void setCategory(const std::string &id);
    std::string category() const;
    void setIncludeDiagnostics(bool include);
    bool includesDiagnostics() const;

    // Opens an address in the user's browser; the desktop's unless replaced (tests record it).
    std::function<void(const QString &url)> openUrl;
    std::function<long long()> nowMs;

    IssueReport report() const;
    QString markdown() const;
    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QLineEdit *emailField() const { return m_email; }
    QLabel *summaryLine() const { return m_summary; }
    bool showsRecorded() const;

    // The buttons' work.
    bool submit();
    void copyMarkdown();
    void openTracker();

private:
    void refreshSummary();

    model::Json m_diagnostics;
    KeyValueStore &m_store;
    QStackedWidget *m_pages = nullptr;
    QComboBox *m_category = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLineEdit *m_email = nullptr;
    QCheckBox *m_attach = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_copy = nullptr;
};

} // namespace veilcast::workspace

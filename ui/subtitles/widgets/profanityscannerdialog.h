#pragma once

#include "ui/model/cue.h"
#include "ui/subtitles/core/profanity.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace veilcast::subtitles {

// Scans pasted SRT text for listed swear words and adds a bleep or mute cue over each line that
// holds one. Runs entirely here; nothing leaves the machine.
class ProfanityScannerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProfanityScannerDialog(QWidget *parent = nullptr);

    // The cues to append to the Project, in one change.
    std::function<void(const std::vector<model::Cue> &)> onAddCues;

    QPlainTextEdit &text() { return *m_text; }
    void scan();
    void addCues();
    const std::vector<ProfanityHit> &findings() const { return m_hits; }

private:
    void showResults();

    std::vector<ProfanityHit> m_hits;
    QPlainTextEdit *m_text = nullptr;
    QRadioButton *m_bleep = nullptr;
    QWidget *m_results = nullptr;
    QLabel *m_resultsTitle = nullptr;
    QVBoxLayout *m_resultRows = nullptr;
    QPushButton *m_add = nullptr;
};

} // namespace veilcast::subtitles

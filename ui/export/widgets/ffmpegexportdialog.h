#pragma once

#include "ui/export/core/ffmpegcommand.h"
#include "ui/model/project.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace veilcast::exporters {

// The hard-burn command dialog: input and output names, codec, quality and the cut switch, and
// the command recomputed on every change, with its breakdown, what it cannot carry, copy and save.
// It also leads to the studio's own render, which burns the same rules without a terminal.
class FfmpegExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FfmpegExportDialog(model::Project project, QWidget *parent = nullptr);

    // Where to save the command, from a suggested name; the desktop's save dialog unless replaced.
    std::function<std::optional<QString>(const QString &suggestedName)> chooseSaveFile;
    std::function<void(const QString &message, const QString &type)> onNotice;
    // "Render in Studio...": this dialog closes, then the render dialog opens.
    std::function<void()> onRender;

    FfmpegOptions options() const;
    const FfmpegCommand &command() const { return m_command; }
    QLineEdit *inputField() const { return m_input; }
    QLineEdit *outputField() const { return m_output; }
    QCheckBox *cutSwitch() const { return m_cuts; }
    QSlider *crfSlider() const { return m_crf; }
    QComboBox *codecChoice() const { return m_codec; }
    QString commandText() const;
    QString breakdownText() const;

    void copyCommand();
    bool saveCommand();

private:
    void recompute();

    model::Project m_project;
    FfmpegCommand m_command;
    QLineEdit *m_input = nullptr;
    QLineEdit *m_output = nullptr;
    QComboBox *m_codec = nullptr;
    QSlider *m_crf = nullptr;
    QLabel *m_crfLabel = nullptr;
    QCheckBox *m_cuts = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_copy = nullptr;
    QLabel *m_breakdownTitle = nullptr;
    QLabel *m_breakdown = nullptr;
    QLabel *m_losses = nullptr;
};

} // namespace veilcast::exporters

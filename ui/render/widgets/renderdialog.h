#pragma once

#include "ui/model/censorplan.h"
#include "ui/render/job/renderjob.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace veilcast::render {

// The studio's render dialog: the output file and its quality, then a progress bar with the
// frame, percentage, speed and time left, and a cancel button while the film renders. The
// render runs on a RenderJob; the dialog only shows it. Closing the dialog cancels a render
// that still runs (nothing is left under the output's name).
class RenderDialog : public QDialog
{
    Q_OBJECT
public:
    // `render` runs each render on its job's worker thread.
    RenderDialog(const QString &source, model::CensorPlanPtr plan, RenderFunction render,
                 QWidget *parent = nullptr);
    ~RenderDialog() override;

    // Asks for the output file, starting from the present one; the desktop's save dialog unless
    // replaced (tests answer it themselves).
    std::function<std::optional<QString>(const QString &current)> chooseOutput;

    QString output() const;
    void setOutput(const QString &path);
    bool rendering() const;
    // The job of the present or last render (none before the first).
    const RenderJob *job() const { return m_job.get(); }

    // The same as pressing the buttons.
    void startRender();
    void cancelRender();

Q_SIGNALS:
    // The render ended, whichever way; job()->outcome() tells how.
    void renderFinished();

protected:
    void reject() override;

private:
    void showProgress(const RenderProgress &progress);
    void showOutcome();
    void setRunning(bool running);
    void updateQualityRange();

    const QString m_source;
    const model::CensorPlanPtr m_plan;
    const RenderFunction m_renderFunction;
    std::unique_ptr<RenderJob> m_job;
    QLineEdit *m_output = nullptr;
    QPushButton *m_browse = nullptr;
    QSpinBox *m_crf = nullptr;
    QComboBox *m_preset = nullptr;
    QCheckBox *m_fragmented = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_notes = nullptr;
    QPushButton *m_render = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace veilcast::render

/*
 * Builds the render dialog and ties its controls to a RenderJob. The output's file name picks the
 * codec, which in turn sets the CRF range and decides whether the fragmented option is offered.
 * Each press of Render makes a fresh job, connects its signals and hands it the request built from
 * the controls. Progress and the outcome then update the bar and status text, and setRunning
 * switches the controls between editing and rendering.
 */
#include "ui/render/widgets/renderdialog.h"

#include "ui/render/core/outputformat.h"
#include "ui/render/core/rendertexts.h"
#include "ui/render/widgets/surfacecaption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace veilcast::render {

namespace {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Preset names offered in the list; the chosen text goes into the request unchanged.
constexpr const char *kPresets[]
    = {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower", "veryslow"};

// Fragmented output is offered only for the mp4 and mov muxers; an output name with no known
// format gives false.
bool takesFragments(const Result<OutputFormat> &format)
{
    return format && (format->muxer == "mp4" || format->muxer == "mov");
}

} // namespace

RenderDialog::RenderDialog(const QString &source, model::CensorPlanPtr plan, RenderFunction render,
                           QWidget *parent)
    : QDialog(parent)
    , m_source(source)
    , m_plan(std::move(plan))
    , m_renderFunction(std::move(render))
{
    setWindowTitle(QString::fromUtf8(kRenderDialogTitle));
    setMinimumWidth(560);
    chooseOutput = [this](const QString &current) -> std::optional<QString> {
        const QString chosen
            = QFileDialog::getSaveFileName(this, QString::fromUtf8(kOutputCaption), current,
                                           QStringLiteral("Films (*.mp4 *.mkv *.mov *.webm)"));
        // An empty answer (the save dialog was cancelled) becomes nullopt, so Browse leaves the
        // present output as it is.
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    };

    auto *layout = new QVBoxLayout(this);
    auto *subtitle = new QLabel(QString::fromUtf8(kRenderDialogSubtitle), this);
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);

    auto *form = new QFormLayout;
    auto *sourceLabel = new QLabel(source, this);
    sourceLabel->setObjectName(QStringLiteral("source"));
    sourceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QString::fromUtf8(kSourceCaption), sourceLabel);

    auto *outputRow = new QHBoxLayout;
    m_output = new QLineEdit(qs(suggestedOutput(source.toStdString())), this);
    m_output->setObjectName(QStringLiteral("output"));
    m_browse = new QPushButton(QString::fromUtf8(kBrowseLabel), this);
    outputRow->addWidget(m_output, 1);
    outputRow->addWidget(m_browse);
    form->addRow(QString::fromUtf8(kOutputCaption), outputRow);
    auto *hint = new QLabel(QString::fromUtf8(kFormatHint), this);
    hint->setEnabled(false);
    form->addRow(QString(), hint);

    m_crf = new QSpinBox(this);
    m_crf->setObjectName(QStringLiteral("crf"));
    form->addRow(QString::fromUtf8(kQualityCaption), m_crf);
    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("preset"));
    for (const char *preset : kPresets)
        m_preset->addItem(QString::fromLatin1(preset));
    m_preset->setCurrentText(QStringLiteral("medium"));
    form->addRow(QString::fromUtf8(kPresetCaption), m_preset);
    m_fragmented = new QCheckBox(QString::fromUtf8(kFragmentedLabel), this);
    m_fragmented->setObjectName(QStringLiteral("fragmented"));
    form->addRow(QString(), m_fragmented);
    layout->addLayout(form);

    m_progress = new QProgressBar(this);
    // The bar counts tenths of a percent, e.g. 42.37 % becomes lround(423.7) = 424 out of 1000.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setWordWrap(true);
    m_notes->hide();
    layout->addWidget(m_notes);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_render = new QPushButton(QString::fromUtf8(kRenderLabel), this);
    m_render->setDefault(true);
    m_cancel = new QPushButton(QString::fromUtf8(kCancelLabel), this);
    m_close = new QPushButton(QString::fromUtf8(kCloseLabel), this);
    buttons->addWidget(m_render);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_browse, &QPushButton::clicked, this, [this] {
        if (auto chosen = chooseOutput(output()))
            setOutput(*chosen);
    });
    // Every edit of the output name re-derives the codec and the CRF range.
    connect(m_output, &QLineEdit::textChanged, this, &RenderDialog::updateQualityRange);
    connect(m_render, &QPushButton::clicked, this, &RenderDialog::startRender);
    connect(m_cancel, &QPushButton::clicked, this, &RenderDialog::cancelRender);
    connect(m_close, &QPushButton::clicked, this, &RenderDialog::reject);
    // Matches the CRF range and the fragmented box to the suggested output before the dialog is
    // shown. setRunning(false) shows Render and Close and hides Cancel.
    updateQualityRange();
    setRunning(false);
}

RenderDialog::~RenderDialog() = default;

QString RenderDialog::output() const
{
    return m_output->text().trimmed();
}

void RenderDialog::setOutput(const QString &path)
{
    m_output->setText(path);
}

bool RenderDialog::rendering() const
{
    return m_job && m_job->running();
}

void RenderDialog::updateQualityRange()
{
    // The CRF follows the codec the output's name chooses; an unknown name keeps H.264's.
    const auto format = outputFormatFor(output().toStdString());
    const VideoCodec codec = format ? format->video : VideoCodec::H264;
    const int previousMax = m_crf->maximum();
    m_crf->setRange(0, maxCrf(codec));
    // The CRF goes back to the codec's default when its maximum changed or the value is 0. A new
    // spin box starts at 0, so the first call always lands on the default; a user's value within
    // an unchanged range is kept.
    if (previousMax != m_crf->maximum() || m_crf->value() == 0)
        m_crf->setValue(renderQuality(codec, std::nullopt, std::nullopt)->crf);
    // The fragmented box stays disabled while a render runs, even when the name alone would allow
    // it.
    m_fragmented->setEnabled(!rendering() && takesFragments(format));
}

void RenderDialog::setRunning(bool running)
{
    m_output->setEnabled(!running);
    m_browse->setEnabled(!running);
    m_crf->setEnabled(!running);
    m_preset->setEnabled(!running);
    // Uses the same rule as updateQualityRange, so both agree on when fragments are offered.
    m_fragmented->setEnabled(!running && takesFragments(outputFormatFor(output().toStdString())));
    m_render->setVisible(!running);
    m_cancel->setVisible(running);
    m_cancel->setEnabled(running);
    m_close->setVisible(!running);
}

void RenderDialog::startRender()
{
    if (rendering())
        return;
    // Each render gets a new job. The one it replaces has already ended, and its worker was joined
    // in deliverOutcome.
    m_job = std::make_unique<RenderJob>(m_renderFunction);
    connect(m_job.get(), &RenderJob::progressed, this, &RenderDialog::showProgress);
    connect(m_job.get(), &RenderJob::finished, this, &RenderDialog::showOutcome);
    // The fields follow RenderRequest's order: source, output, CRF, preset, fragmented.
    RenderRequest request{m_source.toStdString(), output().toStdString(), m_crf->value(),
                          m_preset->currentText().toStdString(), m_fragmented->isChecked()};
    m_progress->setValue(0);
    m_status->setText(qs(renderingText({})));
    m_notes->hide();
    setRunning(true);
    // The job is new, so start() cannot have run before and always starts it.
    m_job->start(std::move(request), m_plan, paintSurfaceCaption);
}

void RenderDialog::cancelRender()
{
    if (!rendering())
        return;
    m_job->cancel();
    // A disabled Cancel button marks the dialog as cancelling; showProgress checks it and ignores
    // reports from then on.
    m_cancel->setEnabled(false);
    m_status->setText(QString::fromUtf8(kCancellingText));
}

void RenderDialog::showProgress(const RenderProgress &progress)
{
    if (!m_cancel->isEnabled())
        return; // cancelling: the last reports no longer matter
    m_progress->setValue(static_cast<int>(std::lround(progress.percent() * 10)));
    m_status->setText(qs(renderingText(progress)));
}

void RenderDialog::showOutcome()
{
    // The job sets its outcome before it emits finished(), so dereferencing it here is valid.
    setRunning(false);
    const RenderOutcome &outcome = *m_job->outcome();
    switch (outcome.state) {
    case RenderOutcome::State::Finished: {
        m_progress->setValue(m_progress->maximum());
        m_status->setText(
            qs(finishedText(output().toStdString(), outcome.report.frames, outcome.report.outputSeconds)));
        QStringList notes;
        // Each note in the report becomes a bullet line; the notes label stays hidden when there
        // are none.
        for (const std::string &note : outcome.report.notes)
            notes << qs("• " + note);
        m_notes->setText(notes.join(QLatin1Char('\n')));
        m_notes->setVisible(!notes.isEmpty());
        break;
    }
    case RenderOutcome::State::Cancelled:
        m_progress->setValue(0);
        m_status->setText(QString::fromUtf8(kCancelledText));
        break;
    case RenderOutcome::State::Failed:
        m_progress->setValue(0);
        m_status->setText(qs(outcome.error));
        break;
    }
    // Emitted after the dialog has been updated, for each of the three states.
    Q_EMIT renderFinished();
}

void RenderDialog::reject()
{
    // The job's end waits for its threads; they stop within moments of being cancelled.
    if (rendering())
        m_job->cancel();
    QDialog::reject();
}

} // namespace veilcast::render

/*
 * Shows a dialog that turns the project and the user's choices into an FFmpeg command. Any edit to
 * the input, output, codec, CRF slider or cut switch calls recompute. recompute rebuilds m_command
 * through buildFfmpegCommand from options(), then refreshes the command text, the breakdown list
 * and the losses note. Copy and save use the stored m_command rather than the text box. Saving
 * also writes the filter script beside the command when the command names one. Render accepts the
 * dialog before calling onRender, and Close rejects it.
 */
#include "ui/export/widgets/ffmpegexportdialog.h"

#include "ui/export/core/exportlosses.h"
#include "ui/export/widgets/dialogchrome.h"
#include "ui/export/widgets/textfilesave.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace veilcast::exporters {

namespace {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// The breakdown and losses labels are rich text, so each line is HTML-escaped before it becomes a
// list item; the negative left margin pulls the bullets toward the label's edge.
QString bulleted(const std::vector<std::string> &lines)
{
    QString html = QStringLiteral("<ul style=\"margin-left: -20px;\">");
    for (const std::string &line : lines)
        html += QStringLiteral("<li>") + qs(line).toHtmlEscaped() + QStringLiteral("</li>");
    return html + QStringLiteral("</ul>");
}

} // namespace

FfmpegExportDialog::FfmpegExportDialog(model::Project project, QWidget *parent)
    : QDialog(parent)
    , m_project(std::move(project))
{
    setObjectName(QStringLiteral("ffmpegExportDialog"));
    setWindowTitle(QStringLiteral("FFmpeg Hard-Burn Exporter"));
    setModal(true);
    resize(820, 720);
    setStyleSheet(QStringLiteral(
        "#ffmpegExportDialog { background: #111114; }"
        "QLabel, QCheckBox { color: #d4d4d8; }"
        "#dialogTitle { color: white; font-size: 17px; font-weight: 700; }"
        "#dialogSubtitle { color: #a1a1aa; }"
        "#ffmpegLosses { color: #fbbf24; }"
        "QLineEdit, QComboBox { background: #18181b; color: #f4f4f5; border: 1px solid #3f3f46;"
        " border-radius: 5px; padding: 4px; }"
        "QPushButton, QToolButton { background: #27272a; color: white; border: 1px solid #3f3f46;"
        " border-radius: 6px; padding: 5px 12px; }"
        "#renderButton { background: #1d4ed8; border-color: #3b82f6; }"
        "QPlainTextEdit { background: #09090b; color: #a7f3d0; border: 1px solid #27272a;"
        " font-family: monospace; font-size: 12px; }"));
    // This is only a default: saveCommand calls whatever chooseSaveFile holds at click time, and
    // if it is empty, saveCommand returns false without writing.
    chooseSaveFile = nativeSaveFileChooser(this, QStringLiteral("Save FFmpeg Command"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->addLayout(dialogHeader(
        *this, QStringLiteral("FFmpeg Hard-Burn Exporter"),
        QStringLiteral("Bake blur, pixelate, audio mutes, and scene cuts directly into a final MP4")));

    auto *form = new QFormLayout;
    const std::string source = m_project.sourceFile();
    // A project without a source file gets a placeholder input name, so the first command is still
    // complete.
    m_input = new QLineEdit(qs(source.empty() ? "input_video.mp4" : source), this);
    m_input->setObjectName(QStringLiteral("ffmpegInput"));
    form->addRow(QStringLiteral("Input Video File"), m_input);
    m_output = new QLineEdit(QStringLiteral("censored_master.mp4"), this);
    m_output->setObjectName(QStringLiteral("ffmpegOutput"));
    form->addRow(QStringLiteral("Output Destination File"), m_output);
    m_codec = new QComboBox(this);
    m_codec->setObjectName(QStringLiteral("ffmpegCodec"));
    m_codec->addItem(QStringLiteral("libx264 (H.264 - Universal)"), QStringLiteral("libx264"));
    m_codec->addItem(QStringLiteral("libx265 (HEVC - High Efficiency)"), QStringLiteral("libx265"));
    m_codec->addItem(QStringLiteral("copy (Stream Copy)"), QStringLiteral("copy"));
    form->addRow(QStringLiteral("Video Codec"), m_codec);
    m_crf = new QSlider(Qt::Horizontal, this);
    m_crf->setObjectName(QStringLiteral("ffmpegCrf"));
    // The range is 16 to 28, and single and page steps are both 1, so every key press moves one
    // CRF value. The label text is filled by recompute, not here.
    m_crf->setRange(16, 28);
    m_crf->setSingleStep(1);
    m_crf->setPageStep(1);
    m_crf->setValue(20);
    m_crfLabel = new QLabel(this);
    form->addRow(m_crfLabel, m_crf);
    m_cuts = new QCheckBox(QStringLiteral("Physically Cut Out Skipped Scenes"), this);
    m_cuts->setObjectName(QStringLiteral("ffmpegCuts"));
    m_cuts->setChecked(true);
    form->addRow(m_cuts);
    column->addLayout(form);

    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(new QLabel(QStringLiteral(" Executable FFmpeg Command"), this), 1);
    m_copy = new QPushButton(QStringLiteral("Copy Command"), this);
    m_copy->setObjectName(QStringLiteral("ffmpegCopy"));
    connect(m_copy, &QPushButton::clicked, this, &FfmpegExportDialog::copyCommand);
    commandRow->addWidget(m_copy);
    auto *save = new QPushButton(QStringLiteral("Save Command..."), this);
    save->setObjectName(QStringLiteral("ffmpegSave"));
    connect(save, &QPushButton::clicked, this, &FfmpegExportDialog::saveCommand);
    commandRow->addWidget(save);
    column->addLayout(commandRow);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("ffmpegCommand"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    column->addWidget(m_text, 1);

    m_breakdownTitle = new QLabel(this);
    column->addWidget(m_breakdownTitle);
    m_breakdown = new QLabel(this);
    m_breakdown->setObjectName(QStringLiteral("ffmpegBreakdown"));
    m_breakdown->setWordWrap(true);
    m_breakdown->setTextFormat(Qt::RichText);
    column->addWidget(m_breakdown);
    m_losses = new QLabel(this);
    m_losses->setObjectName(QStringLiteral("ffmpegLosses"));
    m_losses->setWordWrap(true);
    m_losses->setTextFormat(Qt::RichText);
    column->addWidget(m_losses);

    auto *footer = new QHBoxLayout;
    auto *render = new QPushButton(QStringLiteral("Render in Studio..."), this);
    render->setObjectName(QStringLiteral("renderButton"));
    render->setToolTip(
        QStringLiteral("Burn the same rules into a new file here, with progress, without a terminal"));
    // accept runs first, so the dialog is already closed with an Accepted result when onRender
    // opens the render dialog.
    connect(render, &QPushButton::clicked, this, [this] {
        accept();
        if (onRender)
            onRender();
    });
    footer->addWidget(render);
    footer->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("Close"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(done);
    column->addLayout(footer);

    // These connections come after every starting value was set, so building the form triggers no
    // recompute. All five controls lead to the same full rebuild.
    connect(m_input, &QLineEdit::textChanged, this, &FfmpegExportDialog::recompute);
    connect(m_output, &QLineEdit::textChanged, this, &FfmpegExportDialog::recompute);
    connect(m_codec, &QComboBox::currentIndexChanged, this, &FfmpegExportDialog::recompute);
    connect(m_crf, &QSlider::valueChanged, this, &FfmpegExportDialog::recompute);
    connect(m_cuts, &QCheckBox::toggled, this, &FfmpegExportDialog::recompute);
    // Fills the command, CRF label, breakdown and losses for the first time from the starting
    // values.
    recompute();
}

FfmpegOptions FfmpegExportDialog::options() const
{
    FfmpegOptions options;
    // Empty fields fall back to the compiler's own names.
    if (!m_input->text().isEmpty())
        options.inputFileName = m_input->text().toStdString();
    if (!m_output->text().isEmpty())
        options.outputFileName = m_output->text().toStdString();
    // Reads the short codec name stored as each item's data, such as "libx265", not the visible
    // label. The audio codec is not offered in the form and is always "aac".
    options.videoCodec = m_codec->currentData().toString().toStdString();
    options.audioCodec = "aac";
    options.crf = m_crf->value();
    options.includeSkipsAsHardCuts = m_cuts->isChecked();
    return options;
}

void FfmpegExportDialog::recompute()
{
    // options() reads every control, so one recompute is correct whichever control changed.
    m_command = buildFfmpegCommand(m_project, options());
    m_crfLabel->setText(QStringLiteral("Quality CRF (%1)").arg(m_crf->value()));
    m_text->setPlainText(qs(m_command.command));
    const std::size_t count = m_command.explanation.size();
    m_breakdownTitle->setText(
        QStringLiteral("Compilation Breakdown (%1 operation%2)").arg(count).arg(count == 1 ? "" : "s"));
    // An empty explanation still shows one bullet, so the breakdown never renders as a bare title.
    m_breakdown->setText(count ? bulleted(m_command.explanation)
                               : bulleted({"No active cues found to render."}));
    // The losses depend on the cut switch as well as the project. When there are none, the label
    // is emptied and hidden rather than showing an empty heading.
    const std::vector<std::string> losses = exportLosses("ffmpeg", m_project, m_cuts->isChecked());
    m_losses->setText(losses.empty()
                          ? QString()
                          : QStringLiteral("<b>What this export cannot carry:</b>") + bulleted(losses));
    m_losses->setVisible(!losses.empty());
}

QString FfmpegExportDialog::commandText() const
{
    return m_text->toPlainText();
}

QString FfmpegExportDialog::breakdownText() const
{
    return m_breakdown->text();
}

void FfmpegExportDialog::copyCommand()
{
    // Copies m_command.command, the same string shown in the text box, with no trailing newline.
    QGuiApplication::clipboard()->setText(qs(m_command.command));
    flashButtonText(m_copy, QStringLiteral("Copied!"), QStringLiteral("Copy Command"));
    // A graph too long for one line lives in a file the command names; only saving writes it.
    if (m_command.filterScript && onNotice)
        onNotice(
            QStringLiteral("This command reads its filters from %1: use Save Command to write that file too.")
                .arg(qs(m_command.filterScript->fileName)),
            QStringLiteral("warning"));
}

bool FfmpegExportDialog::saveCommand()
{
    const std::optional<QString> path
        = chooseSaveFile ? chooseSaveFile(QStringLiteral("veilcast_ffmpeg_command.txt")) : std::nullopt;
    // A cancelled chooser, or no chooser at all, ends the save with no file and no notice.
    if (!path)
        return false;
    // The command file gets one trailing newline; the filter script is written exactly as
    // generated.
    Status written = writeTextFile(*path, m_command.command + "\n");
    // The script is written only after the command file succeeds. It goes into the command file's
    // folder under the base name of filterScript->fileName, dropping any directory part. For
    // example, saving to /tmp/a/cmd.txt with fileName "x/graph.txt" writes /tmp/a/graph.txt. A
    // script failure replaces the status, so the notice reports that error.
    if (written && m_command.filterScript) {
        const QString script = QFileInfo(*path).absolutePath() + QLatin1Char('/')
                               + QFileInfo(qs(m_command.filterScript->fileName)).fileName();
        written = writeTextFile(script, m_command.filterScript->content);
    }
    // Exactly one notice per completed choice: "Saved <path>" as success, or the first failing
    // write's message as error.
    if (onNotice)
        onNotice(written ? QStringLiteral("Saved %1").arg(*path) : qs(written.error()),
                 written ? QStringLiteral("success") : QStringLiteral("error"));
    return written.ok();
}

} // namespace veilcast::exporters

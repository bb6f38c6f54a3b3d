/*
 * Builds a tabbed export dialog with one checkable button per entry of playerExportFormats; each
 * button calls chooseFormat to switch m_format. refresh redraws everything from m_format: tab
 * check marks, title, badge, instructions, losses, file name, which buttons show, and the
 * generated text. Copy and save regenerate the text from the project instead of reading the text
 * box, then report through onNotice and onExportEvent. install sends generated content to the host
 * and shows the outcome in m_message. The footer's bake button accepts the dialog before calling
 * onOpenFfmpeg.
 */
#include "ui/export/widgets/playerexportdialog.h"

#include "ui/export/core/exportlosses.h"
#include "ui/export/core/mpvscript.h"
#include "ui/export/core/playerexports.h"
#include "ui/export/core/vlcextension.h"
#include "ui/export/widgets/dialogchrome.h"
#include "ui/export/widgets/textfilesave.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace veilcast::exporters {

namespace {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Used for the instruction and loss lines, which go into rich-text labels.
QString escaped(const std::string &text)
{
    return qs(text).toHtmlEscaped();
}

} // namespace

PlayerExportDialog::PlayerExportDialog(model::Project project, bridge::HostChannel *host, QWidget *parent)
    : QDialog(parent)
    , m_project(std::move(project))
    , m_host(host)
{
    setObjectName(QStringLiteral("playerExportDialog"));
    setWindowTitle(QStringLiteral("Export for Other Players & Video Editors"));
    setModal(true);
    resize(900, 720);
    setStyleSheet(QStringLiteral(
        "#playerExportDialog { background: #111114; }"
        "QLabel { color: #d4d4d8; }"
        "#dialogTitle { color: white; font-size: 17px; font-weight: 700; }"
        "#dialogSubtitle, #exportFile { color: #a1a1aa; }"
        "#exportTitle { color: white; font-size: 14px; font-weight: 600; }"
        "#exportBadge { color: #93c5fd; background: #172554; border: 1px solid #1e3a8a; border-radius: 4px;"
        " padding: 1px 6px; font-size: 10px; }"
        "#exportInfo { background: #18181b; border: 1px solid #27272a; border-radius: 8px; }"
        "#exportLosses { color: #fbbf24; }"
        "#installMessage[error=\"true\"] { color: #f87171; }"
        "#installMessage[error=\"false\"] { color: #4ade80; }"
        "QPushButton, QToolButton { background: #27272a; color: white; border: 1px solid #3f3f46;"
        " border-radius: 6px; padding: 5px 12px; }"
        "QPushButton:checked { background: #1e3a8a; border-color: #3b82f6; }"
        "QPushButton:disabled { color: #71717a; }"
        "#installButton { background: #15803d; border-color: #16a34a; }"
        "QPlainTextEdit { background: #09090b; color: #d4d4d8; border: 1px solid #27272a;"
        " font-family: monospace; font-size: 11px; }"));
    chooseSaveFile = nativeSaveFileChooser(this, QStringLiteral("Save Export"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->addLayout(dialogHeader(
        *this, QStringLiteral("Export for Other Players & Video Editors"),
        QStringLiteral("Use your censor rules in VLC, mpv, Kodi, DaVinci Resolve, or Premiere Pro")));

    auto *tabRow = new QHBoxLayout;
    m_tabs = new QButtonGroup(this);
    m_tabs->setExclusive(true);
    // Each tab's object name is "tab_" plus the format id; refresh finds the current tab by that
    // name to set its check mark.
    for (const PlayerExportFormat &format : playerExportFormats()) {
        QString text = qs(format.tabText);
        // A non-empty tab badge is appended after a middle dot to the tab's own caption; the info
        // panel's badge label is separate.
        if (!format.tabBadge.empty())
            text += QStringLiteral("  \u00B7 ") + qs(format.tabBadge);
        auto *tab = new QPushButton(text, this);
        tab->setObjectName(QStringLiteral("tab_") + qs(format.id));
        tab->setCheckable(true);
        m_tabs->addButton(tab);
        tabRow->addWidget(tab);
        // The lambda keeps its own copy of the id, so the click still works after the loop's
        // format reference is gone.
        connect(tab, &QPushButton::clicked, this, [this, id = format.id] { chooseFormat(id); });
    }
    tabRow->addStretch(1);
    column->addLayout(tabRow);

    auto *info = new QWidget(this);
    info->setObjectName(QStringLiteral("exportInfo"));
    // A plain QWidget paints no style-sheet background or border without this attribute, so
    // #exportInfo's panel would not show.
    info->setAttribute(Qt::WA_StyledBackground);
    auto *infoColumn = new QVBoxLayout(info);
    auto *titleRow = new QHBoxLayout;
    m_title = new QLabel(info);
    m_title->setObjectName(QStringLiteral("exportTitle"));
    titleRow->addWidget(m_title);
    m_badge = new QLabel(info);
    m_badge->setObjectName(QStringLiteral("exportBadge"));
    titleRow->addWidget(m_badge);
    titleRow->addStretch(1);
    infoColumn->addLayout(titleRow);
    m_instructions = new QLabel(info);
    m_instructions->setObjectName(QStringLiteral("exportInstructions"));
    m_instructions->setWordWrap(true);
    m_instructions->setTextFormat(Qt::RichText);
    infoColumn->addWidget(m_instructions);
    m_losses = new QLabel(info);
    m_losses->setObjectName(QStringLiteral("exportLosses"));
    m_losses->setWordWrap(true);
    m_losses->setTextFormat(Qt::RichText);
    infoColumn->addWidget(m_losses);
    column->addWidget(info);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("installMessage"));
    m_message->setWordWrap(true);
    // The label stays hidden until an install message exists; while it is hidden, installMessage()
    // returns an empty string.
    m_message->hide();
    column->addWidget(m_message);

    auto *buttons = new QHBoxLayout;
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("exportFile"));
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    buttons->addWidget(m_file, 1);
    m_install = new QPushButton(this);
    m_install->setObjectName(QStringLiteral("installButton"));
    connect(m_install, &QPushButton::clicked, this, &PlayerExportDialog::install);
    buttons->addWidget(m_install);
    m_shader = new QPushButton(QStringLiteral("Download .glsl Shader"), this);
    m_shader->setObjectName(QStringLiteral("shaderButton"));
    connect(m_shader, &QPushButton::clicked, this, &PlayerExportDialog::saveShader);
    buttons->addWidget(m_shader);
    m_copy = new QPushButton(QStringLiteral("Copy Code"), this);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    connect(m_copy, &QPushButton::clicked, this, &PlayerExportDialog::copyText);
    buttons->addWidget(m_copy);
    m_save = new QPushButton(QStringLiteral("Download File"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &PlayerExportDialog::saveText);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("exportText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(m_text, 1);

    auto *footer = new QHBoxLayout;
    auto *offer = new QLabel(
        QStringLiteral(
            "Want <b>real Gaussian Blur or Pixelation</b> permanently baked into the video frames?"),
        this);
    footer->addWidget(offer, 1);
    auto *bake = new QPushButton(QStringLiteral("Bake Blur via FFmpeg \u2192"), this);
    bake->setObjectName(QStringLiteral("bakeButton"));
    connect(bake, &QPushButton::clicked, this, [this] {
        accept();
        if (onOpenFfmpeg)
            onOpenFfmpeg();
    });
    footer->addWidget(bake);
    column->addLayout(footer);

    // m_format still holds its default id here, so this checks that tab and fills every widget for
    // the first time.
    chooseFormat(m_format);
}

void PlayerExportDialog::chooseFormat(const std::string &id)
{
    // An unknown id is ignored and the current tab stays. This lookup is what lets refresh
    // dereference findPlayerExportFormat(m_format) without a check.
    if (!findPlayerExportFormat(id))
        return;
    m_format = id;
    // A new tab starts without the last install's message.
    showInstallMessage({}, false);
    // Re-enabling here lets refresh set the install caption for the new tab, since refresh only
    // renames an enabled button.
    m_install->setEnabled(true);
    refresh();
}

void PlayerExportDialog::refresh()
{
    // m_format only ever holds an id that passed chooseFormat's lookup, so the pointer is non-null
    // here.
    const PlayerExportFormat &format = *findPlayerExportFormat(m_format);
    for (QAbstractButton *tab : m_tabs->buttons())
        tab->setChecked(tab->objectName() == QStringLiteral("tab_") + qs(m_format));
    m_title->setText(qs(format.title));
    m_badge->setText(qs(format.badge));
    m_badge->setVisible(!format.badge.empty());
    QString steps = QStringLiteral("<ol style=\"margin-left: -20px;\">");
    for (const std::string &line : format.instructions)
        steps += QStringLiteral("<li>") + escaped(line) + QStringLiteral("</li>");
    m_instructions->setText(steps + QStringLiteral("</ol>"));

    // Unlike the FFmpeg dialog, no cut flag is passed here; the losses depend only on the format
    // and the project.
    const std::vector<std::string> losses = exportLosses(m_format, m_project);
    QString lossText = QStringLiteral("<b>What this export cannot carry:</b> ");
    // An empty list is stated outright, so this label is always visible, unlike the FFmpeg
    // dialog's, which hides.
    if (losses.empty())
        lossText += QStringLiteral("nothing; every enabled cue is carried as the studio plays it.");
    else {
        lossText += QStringLiteral("<ul style=\"margin-left: -20px;\">");
        for (const std::string &line : losses)
            lossText += QStringLiteral("<li>") + escaped(line) + QStringLiteral("</li>");
        lossText += QStringLiteral("</ul>");
    }
    m_losses->setText(lossText);

    m_file->setText(QStringLiteral("File: ") + fileName());
    const bool vlc = m_format == "vlc_lua";
    const bool mpv = m_format == "mpv_ext";
    // The install button appears only on the "vlc_lua" and "mpv_ext" tabs, and only when a host
    // was given.
    m_install->setVisible(m_host && (vlc || mpv));
    // The caption changes only on an enabled button, so a refresh during an install cannot replace
    // "Installing...". install re-enables the button before its final refresh so that the caption
    // comes back.
    if (m_install->isEnabled())
        m_install->setText(vlc ? QStringLiteral("\u26A1 Auto-Install to VLC")
                               : QStringLiteral("\u26A1 Auto-Install to mpv"));
    // The shader download is offered only on the "mpv_ext" tab, whether or not there is a host.
    m_shader->setVisible(mpv);
    const Result<std::string> text = generatePlayerExport(m_format, m_project);
    // A generator error is shown in the text box in place of the export, and copy and save are
    // disabled for that tab.
    m_text->setPlainText(text ? qs(*text) : qs(text.error()));
    m_copy->setEnabled(text.ok());
    m_save->setEnabled(text.ok());
}

QString PlayerExportDialog::text() const
{
    return m_text->toPlainText();
}

QString PlayerExportDialog::fileName() const
{
    return qs(exportFileName(m_format, m_project));
}

QString PlayerExportDialog::installMessage() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

void PlayerExportDialog::showInstallMessage(const QString &message, bool error)
{
    m_installFailed = error;
    m_message->setText(message);
    // The style sheet colors the message through [error="true"] and [error="false"] selectors. Qt
    // does not re-evaluate these when a dynamic property changes, so unpolish and polish re-apply
    // the color.
    m_message->setProperty("error", error);
    m_message->style()->unpolish(m_message);
    m_message->style()->polish(m_message);
    // An empty message hides the label; chooseFormat and install pass ({}, false) to clear the
    // last outcome.
    m_message->setVisible(!message.isEmpty());
}

void PlayerExportDialog::copyText()
{
    // Regenerates rather than reading m_text, so an error text shown in the box is never copied.
    // onExportEvent fires only when generation succeeds, just before the clipboard write.
    const Result<std::string> text = generatePlayerExport(m_format, m_project);
    if (!text) {
        if (onNotice)
            onNotice(qs(text.error()), QStringLiteral("error"));
        return;
    }
    if (onExportEvent)
        onExportEvent(m_format, "copy");
    QGuiApplication::clipboard()->setText(qs(*text));
    flashButtonText(m_copy, QStringLiteral("Copied!"), QStringLiteral("Copy Code"));
}

bool PlayerExportDialog::saveAs(const std::string &text, const QString &name, const std::string &format)
{
    // The event fires before the chooser opens, so a cancelled or failed save is still reported as
    // "download".
    if (onExportEvent)
        onExportEvent(format, "download");
    const std::optional<QString> path = chooseSaveFile ? chooseSaveFile(name) : std::nullopt;
    // Cancelling shows no notice and returns false.
    if (!path)
        return false; // cancelled
    if (Status written = writeTextFile(*path, text); !written) {
        if (onNotice)
            onNotice(qs(written.error()), QStringLiteral("error"));
        return false;
    }
    if (onNotice)
        onNotice(QStringLiteral("Saved %1").arg(*path), QStringLiteral("success"));
    return true;
}

bool PlayerExportDialog::saveText()
{
    const Result<std::string> text = generatePlayerExport(m_format, m_project);
    if (!text) {
        // Nothing is written when the generator refuses the document.
        if (onNotice)
            onNotice(qs(text.error()), QStringLiteral("error"));
        return false;
    }
    return saveAs(*text, fileName(), m_format);
}

bool PlayerExportDialog::saveShader()
{
    // The shader has a fixed file name and is reported under the pseudo-format "mpv_glsl",
    // whichever tab is open.
    return saveAs(generateMpvShader(), QStringLiteral("veilcast.glsl"), "mpv_glsl");
}

void PlayerExportDialog::install()
{
    // install is public, so it checks for a host and a supported tab itself instead of relying on
    // the button's visibility.
    if (!m_host || (m_format != "vlc_lua" && m_format != "mpv_ext"))
        return;
    const bool vlc = m_format == "vlc_lua";
    showInstallMessage({}, false);
    // Disables the button and shows "Installing...". processEvents then repaints the button before
    // the blocking host call, while skipping user input, so no second click is handled meanwhile.
    m_install->setEnabled(false);
    m_install->setText(QStringLiteral("Installing..."));
    QGuiApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    model::Json args = model::Json::object();
    // Starts as a failure with an empty message; both branches replace it with the host's answer.
    Result<model::Json> done = fail("");
    if (vlc) {
        args["content"] = generateVlcExtension(m_project);
        done = m_host->invoke("install_vlc_lua_extension", args);
    } else {
        args["luaContent"] = generateMpvScript(m_project);
        args["glslContent"] = generateMpvShader();
        done = m_host->invoke("install_mpv_extension", args);
    }
    // The host's result is shown as the install location only when it is a string; otherwise that
    // part of the message is blank.
    const QString where = done && done->is_string() ? qs(done->get<std::string>()) : QString();
    if (done && vlc)
        showInstallMessage(
            QStringLiteral("Installed successfully to %1! Restart VLC to activate.").arg(where), false);
    else if (done)
        showInstallMessage(
            QStringLiteral("Installed successfully to %1 and shaders folder! Open any movie in mpv to start.")
                .arg(where),
            false);
    else
        showInstallMessage((vlc ? QStringLiteral("Install failed: ") : QStringLiteral("mpv Install failed: "))
                               + qs(done.error()),
                           true);
    // The notice repeats the shown message, typed by m_installFailed, which showInstallMessage
    // just set.
    if (onNotice)
        onNotice(m_message->text(), m_installFailed ? QStringLiteral("error") : QStringLiteral("success"));
    // Re-enables the button before refresh, so refresh restores the "Auto-Install" caption in
    // place of "Installing...".
    m_install->setEnabled(true);
    refresh();
}

} // namespace veilcast::exporters

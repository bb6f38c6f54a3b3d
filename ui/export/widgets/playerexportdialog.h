#pragma once

#include "ui/bridge/hostchannel.h"
#include "ui/model/project.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace veilcast::exporters {

// The export dialog for other players and editors: one format per tab, with its instructions,
// the generated text, copy and save, and for VLC and mpv an install straight into the player
// through the host. Made afresh each time it opens, on the "ass_subs" tab.
class PlayerExportDialog : public QDialog
{
    Q_OBJECT

public:
    // `host` carries the install commands; without one the install buttons are not offered.
    PlayerExportDialog(model::Project project, bridge::HostChannel *host, QWidget *parent = nullptr);

    // Where to save a text, from a suggested file name; the desktop's save dialog unless replaced.
    std::function<std::optional<QString>(const QString &suggestedName)> chooseSaveFile;
    // A notification for the studio's toasts: message and "success", "warning" or "error".
    std::function<void(const QString &message, const QString &type)> onNotice;
    // A copy or a save: the format ("mpv_glsl" for the shader) and "copy" or "download".
    std::function<void(const std::string &format, const std::string &action)> onExportEvent;
    // The footer's offer: this dialog closes, then the FFmpeg dialog opens.
    std::function<void()> onOpenFfmpeg;

    void chooseFormat(const std::string &id);
    const std::string &format() const { return m_format; }
    QString text() const;
    QString fileName() const;
    QString installMessage() const;
    bool installFailed() const { return m_installFailed; }

    // The buttons' work, as pressing them does.
    void copyText();
    bool saveText();
    bool saveShader();
    void install();

private:
    void refresh();
    void showInstallMessage(const QString &message, bool error);
    bool saveAs(const std::string &text, const QString &name, const std::string &format);

    model::Project m_project;
    bridge::HostChannel *m_host;
    std::string m_format = "ass_subs";
    bool m_installFailed = false;
    QButtonGroup *m_tabs = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_instructions = nullptr;
    QLabel *m_losses = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_file = nullptr;
    QPushButton *m_install = nullptr;
    QPushButton *m_shader = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_save = nullptr;
    QPlainTextEdit *m_text = nullptr;
};

} // namespace veilcast::exporters

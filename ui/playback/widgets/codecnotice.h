#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace veilcast::playback {

// Covers the picture while the player reports that it cannot play the video: what went wrong,
// and the FFmpeg command that turns the file into one the studio plays.
class CodecNotice : public QFrame
{
    Q_OBJECT

public:
    explicit CodecNotice(QWidget *parent = nullptr);

    void setErrorText(const QString &text);
    QString errorText() const;
    std::function<void()> onDismiss;

    QPushButton *copyButton() const { return m_copy; }
    QPushButton *dismissButton() const { return m_dismiss; }
    QPushButton *closeButton() const { return m_close; }

private:
    QLabel *m_text = nullptr; // children
    QPushButton *m_copy = nullptr;
    QPushButton *m_dismiss = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace veilcast::playback

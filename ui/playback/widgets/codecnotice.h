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

    // With `codecAdvice` false (a missing file, a folder) the notice only says what went wrong:
    // the codec heading, the conversion command and its button are left out.
    void setErrorText(const QString &text, bool codecAdvice = true);
    QString headingText() const;
    bool showsConversion() const;
    QString errorText() const;
    std::function<void()> onDismiss;

    QPushButton *copyButton() const { return m_copy; }
    QPushButton *dismissButton() const { return m_dismiss; }
    QPushButton *closeButton() const { return m_close; }

private:
    QLabel *m_heading = nullptr; // children
    QLabel *m_text = nullptr;
    QFrame *m_commandBox = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_dismiss = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace veilcast::playback

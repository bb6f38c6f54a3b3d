#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QSlider;

namespace veilcast::workspace {

// The window's plain transport until the full transport bar arrives: play/pause, a seek
// slider over the media's length and the time readout.
class PlainTransport : public QWidget
{
    Q_OBJECT

public:
    explicit PlainTransport(QWidget *parent = nullptr);

    std::function<void()> onTogglePlay;
    std::function<void(double)> onSeekMs;

    void setState(bool playing, double currentTimeMs, double durationMs);

    QPushButton *playButton() const { return m_play; }
    QSlider *seekSlider() const { return m_seek; }
    QString readout() const;

private:
    QPushButton *m_play = nullptr; // children
    QSlider *m_seek = nullptr;
    QLabel *m_time = nullptr;
    bool m_playing = false;
};

} // namespace veilcast::workspace

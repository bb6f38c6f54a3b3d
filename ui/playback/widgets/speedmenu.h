#pragma once

#include <QPushButton>

#include <array>
#include <functional>

class QFrame;

namespace veilcast::playback {

// The transport's speed button: a pop-up with the playback rates (the present one ticked) and
// full screen. The pop-up closes when the pointer leaves it or after a choice.
class SpeedMenu : public QPushButton
{
    Q_OBJECT

public:
    static constexpr std::array<double, 6> kRates{0.5, 0.75, 1, 1.25, 1.5, 2};

    explicit SpeedMenu(QWidget *parent = nullptr);

    void setRate(double rate);
    double rate() const { return m_rate; }

    std::function<void(double)> onPlaybackRateChange;
    std::function<void()> onToggleFullscreen;

    void openPopup();
    bool isPopupOpen() const;
    QFrame *popup();
    // "1x", or "1.25x" for 1.25.
    static QString rateText(double rate);

private:
    void markRate();

    double m_rate = 1;
    QFrame *m_popup = nullptr;
};

} // namespace veilcast::playback

#pragma once

#include "ui/model/cue.h"
#include "ui/playback/censor/audiocensorengine.h"
#include "ui/playback/engine/framesurface.h"
#include "ui/playback/widgets/hoverpreviewcard.h"
#include "ui/playback/widgets/miniseekbar.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;
class QSlider;

namespace veilcast::playback {

class AudioLevelMeter;
class SpeedMenu;

// Everything the transport bar shows, as the controller has it.
struct TransportState
{
    bool isPlaying = false;
    double currentTimeMs = 0;
    double durationMs = 0;
    double volume = 1;
    bool isMuted = false;
    std::string mode = "movie";
    bool autoSkip = true;
    double playbackRate = 1;
    bool isAudioCensored = false; // an enabled audio cue covers the studio time
    std::string audioFilterType = "none";
    bool isTimelineVisible = false;
    bool hasActiveSubtitleTrack = false;
    QString videoSource;
    int videoWidth = 1920;
    int videoHeight = 1080;
    std::vector<model::Cue> cues;
};

// What the transport bar asks of the controller.
struct TransportCallbacks
{
    std::function<void()> onTogglePlay;
    std::function<void(double)> onSeekMs; // the controller clamps to 0..duration
    std::function<void(double)> onVolumeChange;
    std::function<void()> onToggleMute;
    std::function<void(bool)> onSetAutoSkip;
    std::function<void(const std::string &)> onAddQuickCue; // "skip", "blur" or "bleep"
    std::function<void()> onToggleFullscreen;
    std::function<void(double)> onPlaybackRateChange;
    std::function<void()> onToggleTimeline; // absent: no Timeline button
    std::function<void()> onOpenSubtitleMenu;
    std::function<AudioLevels()> getAudioLevels; // absent: the meter shows a synthetic level
    std::function<void(double seconds, std::shared_ptr<media::FrameSurface>, std::function<void()> onDrawn)>
        onRequestFrame;
};

// The bar under the picture: the mini seek bar (while the timeline is hidden), the seek buttons
// and time readout, the studio's quick-add buttons, and the toggles, volume, level meter,
// subtitle button and speed menu. Holds nothing of the session: it shows the state it is given
// and calls back. setState is cheap enough for every display refresh: only what changed is
// touched, and nothing changes size while the clock runs.
//
// The transport's buttons never take the focus by a click, so the window's global keys (Space,
// the arrows) keep working; Tab still reaches them.
class TransportBar : public QWidget
{
    Q_OBJECT

public:
    explicit TransportBar(QWidget *parent = nullptr);
    ~TransportBar() override;

    void setCallbacks(TransportCallbacks callbacks);
    void setState(const TransportState &state);
    const TransportState &state() const { return m_state; }

    // The parts, for tests and for the window's layout.
    MiniSeekBar *miniSeekBar() const { return m_seekBar; }
    AudioLevelMeter *levelMeter() const { return m_meter; }
    SpeedMenu *speedMenu() const { return m_speed; }
    // The "CC" button, which the caption quick menu opens above.
    QPushButton *subtitlesButton() const { return m_subtitles; }
    // Exists once the mini seek bar was hovered; lives in the bar's window.
    HoverPreviewCard *hoverPreviewCard() const { return m_card; }
    QString readout() const;

private:
    QPushButton *addButton(QBoxLayout *row, const char *objectName, const char *tooltip,
                           const char *accessibleName);
    void applyPlaying();
    void applyClock();
    void applyVolume();
    void applyMode();
    void applyToggles();
    void applyMeter();
    void applyHover();
    void showHover(std::optional<SeekHover> hover);

    TransportState m_state;
    TransportCallbacks m_callbacks;
    std::optional<SeekHover> m_hover;

    // Children.
    MiniSeekBar *m_seekBar = nullptr;
    QPushButton *m_playPause = nullptr;
    QLabel *m_readout = nullptr;
    QWidget *m_quickAdd = nullptr;
    QPushButton *m_timeline = nullptr;
    QPushButton *m_autoSkip = nullptr;
    QPushButton *m_mute = nullptr;
    QSlider *m_volume = nullptr;
    AudioLevelMeter *m_meter = nullptr;
    QPushButton *m_subtitles = nullptr;
    SpeedMenu *m_speed = nullptr;
    QPointer<HoverPreviewCard> m_card; // child of the window, made on the first hover
};

} // namespace veilcast::playback

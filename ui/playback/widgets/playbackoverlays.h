#pragma once

#include "ui/model/cue.h"
#include "ui/playback/overlays/subtitlestyle.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace veilcast::playback {

class SubtitleLine;

// What the overlays show; the viewport works it out from the controller's values.
struct OverlayState
{
    std::optional<model::Cue> activeMute;  // first enabled audio cue covering the time
    std::optional<model::Cue> activeVideo; // first enabled video cue covering the time
    std::optional<model::Cue> upcomingSkip;
    std::optional<QString> activeSubtitle;
    SubtitleStyle subtitleStyle;
    double currentTimeMs = 0;
    bool isStudioMode = false;
};

// The layer over the picture: status badges (top right), the approaching-skip prompt (bottom
// centre, its "Skip Now" the only control), the subtitle line and, in studio mode, the
// timecode badge (bottom left). Covers the picture; the pointer passes through to the viewport.
class PlaybackOverlays : public QWidget
{
    Q_OBJECT

public:
    explicit PlaybackOverlays(QWidget *parent = nullptr);

    void setState(const OverlayState &state);
    // Repaints the pulsing badges only: the picture under them need not be redrawn.
    void updatePulse();
    // The window's width (for the caption's text size); the overlays cover the picture.
    void setWindowWidth(int width);
    std::function<void(double)> onManualSkip;

    // What the badges read, top to bottom; for tests and accessibility.
    QStringList badgeTexts() const;
    QString timecodeText() const;
    QWidget *skipPrompt();
    QPushButton *skipNowButton();
    SubtitleLine *subtitleLine() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();
    // Where the badges and the timecode are drawn for the present state.
    QRegion decorationRegion() const;

    OverlayState m_state;
    int m_windowWidth = 0;
    QElapsedTimer m_pulse;
    QWidget *m_prompt = nullptr; // children; the prompt once made
    QLabel *m_headline = nullptr;
    QLabel *m_detail = nullptr;
    QPushButton *m_skipNow = nullptr;
    SubtitleLine *m_subtitle = nullptr;
};

} // namespace veilcast::playback

#pragma once

#include "ui/model/cue.h"

#include <QFrame>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QSlider;

namespace veilcast::playback {

// The small toolbar beside the selected mask box: mask kind, blur radius, a keyframe at the
// present time, the video track layer, duplicate, delete and deselect. Every change goes out at
// once as the whole changed cue. Presses on it never reach the picture beneath, and none of its
// controls takes the keyboard focus, so the studio's keys keep working while it is used.
class BoxToolbar : public QFrame
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(const model::Cue &)> onUpdateCue;
        std::function<void(const std::string &)> onDeleteCue;
        std::function<void(const model::Cue &)> onDuplicateCue; // the button is left out without it
        // Follows the region's motion into keyframes (the cue's id); the button is left out without it.
        std::function<void(const std::string &)> onTrackMotion;
        std::function<void()> onClose;
    };

    explicit BoxToolbar(QWidget *parent = nullptr);

    void setCallbacks(Callbacks callbacks);
    // The cue, its box at the present time (what the picture shows) and that time; without a
    // time the keyframe toggle works at the cue's start.
    void setState(const model::Cue &cue, const model::MaskBox &shownBox, std::optional<double> currentTimeMs);
    const std::optional<model::Cue> &cue() const { return m_cue; }

    // The controls, left to right; for tests.
    QPushButton *kindButton(int index) const
    {
        return m_kinds.at(static_cast<size_t>(index));
    } // Blur, Pixel, Black
    QWidget *radiusGroup() const { return m_radiusGroup; }
    QSlider *radiusSlider() const { return m_radius; }
    QLabel *radiusValue() const { return m_radiusValue; }
    QPushButton *keyframeButton() const { return m_keyframe; }
    QPushButton *trackButton(int index) const { return m_tracks.at(static_cast<size_t>(index)); } // V1..V3
    QPushButton *duplicateButton() const { return m_duplicate; }
    QPushButton *trackMotionButton() const { return m_trackMotion; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *deselectButton() const { return m_deselect; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void refresh();
    void send(const model::Cue &changed);

    Callbacks m_callbacks;
    std::optional<model::Cue> m_cue;
    model::MaskBox m_shownBox;
    std::optional<double> m_timeMs;
    bool m_refreshing = false; // controls are being set from the cue: their signals are no edits

    std::array<QPushButton *, 3> m_kinds{}; // children
    QWidget *m_radiusGroup = nullptr;
    QSlider *m_radius = nullptr;
    QLabel *m_radiusValue = nullptr;
    QPushButton *m_keyframe = nullptr;
    std::array<QPushButton *, 3> m_tracks{};
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_trackMotion = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_deselect = nullptr;
};

} // namespace veilcast::playback

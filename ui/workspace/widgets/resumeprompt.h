#pragma once

#include "ui/workspace/core/playbackcheckpoints.h"

#include <QFrame>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>

class QLabel;

namespace veilcast::workspace {

// The question over the picture when reopened media has a checkpoint: resume there, restart, or
// dismiss (also by itself after its count-down).
class ResumePrompt : public QFrame
{
    Q_OBJECT

public:
    explicit ResumePrompt(QWidget *parent = nullptr);

    std::function<void(double timeMs)> onResume;
    std::function<void()> onRestart;
    std::function<void()> onDismiss;

    // Shows the checkpoint and starts the count-down from `autoDismissSecs`.
    void offer(const PlaybackCheckpoint &checkpoint, int autoDismissSecs = CheckpointRules::kPromptSeconds);
    const std::optional<PlaybackCheckpoint> &checkpoint() const { return m_checkpoint; }
    int remainingSeconds() const { return m_remaining; }
    // The bar's share of the full width, 1 at the start.
    double barFraction() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();

    std::optional<PlaybackCheckpoint> m_checkpoint;
    int m_total = CheckpointRules::kPromptSeconds;
    int m_remaining = 0;
    double m_bar = 1;
    QTimer m_countdown;
    QVariantAnimation m_barAnimation;
    QLabel *m_time = nullptr; // children
};

} // namespace veilcast::workspace

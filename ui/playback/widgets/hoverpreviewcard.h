#pragma once

#include "ui/model/cue.h"
#include "ui/playback/engine/framesurface.h"
#include "ui/playback/overlays/transportformat.h"
#include "ui/playback/widgets/picturesurface.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace veilcast::playback {

// Draws the frame at a time onto a surface and calls back once it is drawn (the frame
// requester's requestFrame).
using FrameRequest = std::function<void(double seconds, std::shared_ptr<media::FrameSurface> surface,
                                        std::function<void()> onDrawn)>;

struct HoverPreviewInputs
{
    double hoverMs = 0;
    double hoverX = 0;         // pixels from the left of the bar
    double containerWidth = 0; // the bar's width
    QString videoSource;
    int videoWidth = 1920;
    int videoHeight = 1080;
    std::vector<model::Cue> cues;
    int targetCardWidth = 180;
};

// A thumbnail of the frame and the active cues at a hovered time, standing above a bar with an
// arrow pointing at the hovered spot. Lives in the bar's window, over everything else.
class HoverPreviewCard : public QWidget
{
    Q_OBJECT

public:
    explicit HoverPreviewCard(QWidget *parent = nullptr);

    // Asks for the frame again when the time, the source or the requester change.
    void setInputs(HoverPreviewInputs inputs);
    void setFrameRequest(FrameRequest request);
    // Stands above `bar` (a widget in the same window), pointing at the hovered spot.
    void placeAbove(const QWidget &bar);

    const HoverPreviewInputs &inputs() const { return m_inputs; }
    QSize pictureSize() const { return m_picture; }
    int arrowX() const;
    // What the card reads: badges, footer time and aspect, or "No Video" over the picture.
    QStringList badgeTexts() const;
    QString timeText() const;
    QString aspectText() const;
    bool showsNoVideo() const;

    static constexpr int kGap = 12; // between the card and the bar

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void requestFrame();

    HoverPreviewInputs m_inputs;
    FrameRequest m_request;
    QSize m_picture;
    PreviewCardPlacement m_placement;
    std::shared_ptr<PictureSurface> m_surface;
    bool m_requested = false;
};

} // namespace veilcast::playback

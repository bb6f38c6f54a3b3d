#pragma once

#include <QFont>
#include <QImage>
#include <QString>

namespace veilcast::demo {

inline constexpr int kDemoWidth = 1280;
inline constexpr int kDemoHeight = 720;
inline constexpr int kDemoFps = 30;

// The caption naming the demo zone at `timeMs` (zone ends inclusive), lined up with the demo
// document's cues.
QString demoZoneCaption(double timeMs);
// The top line: "VEILCAST TEST PATTERN: 12.3s / 45s".
QString demoTimeCaption(double timeMs, double lengthSeconds);
// Left edge of the swaying first target.
double demoTargetOneX(double timeMs);

// Draws the demo test pattern. Keeps the unchanging background between pictures.
class DemoPicture
{
public:
    DemoPicture();
    // Draws the picture at `timeMs` into `image` (kDemoWidth x kDemoHeight, Format_RGB32).
    void draw(QImage &image, double timeMs, double lengthSeconds);

private:
    QImage m_background;
    QFont m_timeFont;
    QFont m_captionFont;
    QFont m_targetFont;
    QFont m_idFont;
};

} // namespace veilcast::demo

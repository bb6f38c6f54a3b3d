#pragma once

#include "ui/playback/overlays/subtitlestyle.h"

#include <QFrame>

namespace veilcast::playback {
class SubtitleLine;
}

namespace veilcast::subtitles {

// A small dark picture with a sample caption drawn exactly as the picture's caption is.
class CaptionPreview : public QFrame
{
    Q_OBJECT

public:
    CaptionPreview(const QString &sample, int height, QWidget *parent = nullptr);
    void setCaptionStyle(const playback::SubtitleStyle &style);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    playback::SubtitleLine *m_line;
};

// The style choices the editors offer: a row of buttons, the one holding the current value lit.
struct StyleChoice
{
    QString text;
    std::string value;
    QString tooltip;
};

} // namespace veilcast::subtitles

#pragma once

#include "ui/playback/overlays/subtitlestyle.h"

#include <QWidget>

#include <optional>

class QTextDocument;

namespace veilcast::playback {

// The subtitle line over the picture: a rounded box with the line's styled text, placed 40 px
// from the top or bottom of the picture, centred, at most 85 % of its width. Lives in a parent
// that covers the picture; ignores the pointer.
class SubtitleLine : public QWidget
{
    Q_OBJECT

public:
    explicit SubtitleLine(QWidget *parent = nullptr);

    // The line's text with its markup, or none to hide it.
    void setLine(const std::optional<QString> &text);
    void setSubtitleStyle(const SubtitleStyle &style);
    // The window's width decides the text size; the picture area the placement.
    void setLayoutArea(int windowWidth, const QRect &picture);

    const std::optional<QString> &line() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    // The laid-out text; `shadowColour` replaces every colour for the shadow pass.
    std::unique_ptr<QTextDocument> makeDocument(const std::optional<QColor> &shadowColour) const;

    std::optional<QString> m_text;
    SubtitleStyle m_style;
    int m_windowWidth = 0;
    QRect m_picture;
    double m_textWidth = 0;
};

} // namespace veilcast::playback

#pragma once

#include "ui/subtitles/widgets/captionpreview.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace veilcast::workspace {
class StudioController;
}

namespace veilcast::subtitles {

// The synchroniser's "Appearance & Style" tab: a live caption preview and every style choice;
// each change applies at once to the caption over the picture.
class SubtitleStyleEditor : public QWidget
{
    Q_OBJECT

public:
    explicit SubtitleStyleEditor(workspace::StudioController &controller, QWidget *parent = nullptr);

private:
    // A row of choices for one field; `patch` turns the chosen value into a style change.
    QWidget *choiceRow(const std::vector<StyleChoice> &choices, std::string playback::SubtitleStyle::*field,
                       bool round = false);
    void refresh();

    workspace::StudioController &m_controller;
    CaptionPreview *m_preview = nullptr;
    std::vector<std::function<void()>> m_refreshers;
};

// The style change that sets one text field of the style to `value`.
playback::SubtitleStylePatch stylePatch(std::string playback::SubtitleStyle::*field,
                                        const std::string &value);

// Lights the button of the current value; none when the value matches no choice.
void lightChoices(const std::vector<std::pair<QAbstractButton *, std::string>> &buttons,
                  const std::string &value);

} // namespace veilcast::subtitles

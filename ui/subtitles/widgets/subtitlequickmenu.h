#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QListWidget;
class QStackedWidget;
class QTabBar;

namespace veilcast::workspace {
class StudioController;
}

namespace veilcast::subtitles {

class CaptionPreview;

// The "CC" button's pop-up: the tracks with "Subtitles Off" to choose from, the caption's size,
// position, colour, weight and shadow, and the way to the synchroniser. Closes on its close
// button, on the "CC" button again, or on a press anywhere outside it; reopens on the tab it
// showed last.
class SubtitleQuickMenu : public QFrame
{
    Q_OBJECT

public:
    explicit SubtitleQuickMenu(workspace::StudioController &controller, QWidget *parent = nullptr);

    // Opens the synchroniser (for "Load / Add Subtitle Track..." and the footer button).
    std::function<void()> onOpenAdvanced;

    // Shows the menu above `anchor`, or closes it when it is open.
    void toggle(QWidget *anchor);
    QTabBar &tabs() { return *m_tabs; }
    QListWidget &trackList() { return *m_tracks; }

private:
    void refresh();
    void openAdvanced();

    workspace::StudioController &m_controller;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_loaded = nullptr;
    QListWidget *m_tracks = nullptr;
    CaptionPreview *m_preview = nullptr;
    std::vector<std::function<void()>> m_refreshers;
};

} // namespace veilcast::subtitles

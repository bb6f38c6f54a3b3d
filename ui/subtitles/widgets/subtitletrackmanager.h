#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QVBoxLayout;

namespace veilcast::workspace {
class StudioController;
}

namespace veilcast::subtitles {

// The synchroniser's "Tracks" tab: import a file as a new track, make an empty one, choose the
// active track or "Subtitles Off", rename, delete, and read a file again in another encoding.
// Its messages go to `onNotify` (the window's banner).
class SubtitleTrackManager : public QWidget
{
    Q_OBJECT

public:
    explicit SubtitleTrackManager(workspace::StudioController &controller, QWidget *parent = nullptr);

    std::function<void(const std::string &)> onNotify;
    // The native file chooser; tests stand in for it.
    std::function<std::optional<QString>()> chooseFile;

    // The track being renamed, if any.
    const std::optional<std::string> &renaming() const { return m_renaming; }
    void startRename(const std::string &id);
    void importTrack();
    void newEmptyTrack();

private:
    void rebuild();
    void notify(const std::string &message);

    workspace::StudioController &m_controller;
    QVBoxLayout *m_rows = nullptr;
    std::optional<std::string> m_renaming;
};

} // namespace veilcast::subtitles

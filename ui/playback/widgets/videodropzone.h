#pragma once

#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace veilcast::playback {

// The last video played, as the drop area's "Resume Recent Video" card shows it.
struct RecentVideo
{
    QString filename;
    int progressPercent = 0;
    QString leftOffText; // "Left off at 2:05 of 1:40:00."

    bool operator==(const RecentVideo &) const = default;
};

// The empty state of the viewport: a drop area that opens a video by drag and drop or by the
// file picker, with the last video played shown for information.
class VideoDropZone : public QFrame
{
    Q_OBJECT

public:
    explicit VideoDropZone(QWidget *parent = nullptr);

    std::function<void()> onOpenVideoFile;
    // Shows the "Open Movie Folder" button while set.
    void setOpenMovieFolder(std::function<void()> open);
    std::function<void(const QStringList &)> onDropFiles;

    // A restored draft whose video is not open: names the file to re-open.
    void setRestoredFilename(const std::optional<QString> &name);
    // The card is shown only while no restored file is named.
    void setRecentVideo(const std::optional<RecentVideo> &recent);
    bool showsRecentVideo() const;

    int dragCounter() const { return m_dragCounter; }
    bool highlighted() const { return m_highlighted; }
    QString headingText() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setHighlighted(bool on);
    void updateRecentCard();

    std::function<void()> m_openMovieFolder;
    int m_dragCounter = 0;
    bool m_highlighted = false;
    QLabel *m_heading = nullptr; // children
    QLabel *m_restored = nullptr;
    QLabel *m_restoredName = nullptr;
    QPushButton *m_folderButton = nullptr;
    QFrame *m_recentCard = nullptr;
    QLabel *m_recentPercent = nullptr;
    QLabel *m_recentName = nullptr;
    QLabel *m_recentLeftOff = nullptr;
    bool m_hasRestoredFilename = false;
};

} // namespace veilcast::playback

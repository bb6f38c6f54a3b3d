#pragma once

#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace veilcast::playback {

// The empty state of the viewport: a drop area that opens a video by drag and drop or by the
// file picker. The "Resume Recent Video" card is filled in by the checkpoints work later.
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

    std::function<void()> m_openMovieFolder;
    int m_dragCounter = 0;
    bool m_highlighted = false;
    QLabel *m_heading = nullptr; // children
    QLabel *m_restored = nullptr;
    QLabel *m_restoredName = nullptr;
    QPushButton *m_folderButton = nullptr;
};

} // namespace veilcast::playback

#pragma once

#include "ui/model/censorplan.h"
#include "ui/model/cue.h"
#include "ui/playback/engine/videoframe.h"
#include "ui/playback/overlays/boxeditor.h"
#include "ui/playback/overlays/playererror.h"
#include "ui/playback/overlays/subtitlestyle.h"
#include "ui/playback/overlays/viewportsubtitle.h"
#include "ui/playback/widgets/boxtoolbar.h"
#include "ui/playback/widgets/maskpainter.h"
#include "ui/playback/widgets/videodropzone.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace veilcast::playback {

class CodecNotice;
class PlaybackOverlays;

// The picture: the current video frame fitted to the widget, the masks of the active video
// cues over it, and in studio mode the outlines, pointer editing and compare wipe; with the
// status overlays and subtitle line on top, the drop area while no video is open and the codec
// notice when the video cannot be played. Holds no session state: the controller gives it
// values and receives its intents through the callbacks.
class VideoViewport : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(const std::optional<std::string> &)> onSelectCue;
        std::function<void(const model::MaskBox &)> onAddBoxCue;
        std::function<void(const model::Cue &)> onUpdateCue;
        std::function<void(double)> onManualSkip;
        std::function<void()> onOpenVideoFile;
        std::function<void()> onOpenMovieFolder; // the drop area offers the folder button while set
        std::function<void(const QStringList &)> onDropFiles;
        // From the box toolbar: delete by id, duplicate (the button is left out while unset) and
        // deselect (onSelectCue with none while unset).
        std::function<void(const std::string &)> onDeleteCue;
        std::function<void(const model::Cue &)> onDuplicateCue;
        std::function<void()> onDeselect;
        // The box toolbar's "Track motion" (the button is left out while unset).
        std::function<void(const std::string &)> onTrackMotion;
        // A press and its release on the picture: the moves between them are one edit.
        std::function<void()> onBeginGesture;
        std::function<void()> onEndGesture;
    };

    explicit VideoViewport(QWidget *parent = nullptr);
    ~VideoViewport() override;

    void setCallbacks(Callbacks callbacks);

    // The media source; empty shows the drop area. A new source clears a codec notice.
    void setVideoSource(const QString &source);
    const QString &videoSource() const { return m_source; }
    // The intrinsic size; 0 while unknown (the picture is then fitted as 16:9).
    void setVideoSize(int width, int height);
    // Pulled on every display refresh for the newest decoded frame.
    void setFrameSource(std::function<media::VideoFramePtr()> source);

    void setCurrentTimeMs(double timeMs);
    // Playing: the picture is pulled on every display refresh. Paused: it is pulled until the
    // picture has settled (a seek's frame arrives a little after the seek), then nothing runs.
    void setPlaying(bool playing);
    // Pulls the newest decoded frame now (after a seek, a step or a new file).
    void refreshFrame();
    // The document's cues (for pointer editing) and their compiled plan (for what is drawn);
    // without a plan one is compiled from the cues.
    void setCues(std::vector<model::Cue> cues, model::CensorPlanPtr plan = {});
    void setSubtitles(std::vector<ViewportSubtitle> subtitles);
    void setSelectedCueId(const std::optional<std::string> &id);
    void setMode(const std::string &mode);
    void setSubtitleStyle(const SubtitleStyle &style);
    void setUpcomingSkip(const std::optional<model::Cue> &cue);
    void setRestoredFilename(const std::optional<QString> &name);
    void setRecentVideo(const std::optional<RecentVideo> &recent);

    void showPlayerError(PlayerErrorKind kind, const std::string &codec);
    std::optional<QString> errorText() const { return m_error; }

    // The picture area in widget pixels; the overlay surface covers it exactly.
    QRect pictureRect() const { return m_picture; }
    // The media time the picture shows: its frame's own while playing, the clock while paused.
    double pictureTimeMs() const;
    bool refreshRunning() const { return m_refresh.isActive(); }
    bool compareEnabled() const { return m_compare; }
    void setCompareEnabled(bool on);
    double wipePercent() const { return m_wipePercent; }
    const BoxEditor &editor() const { return m_editor; }
    PlaybackOverlays *overlays() const { return m_overlays; }
    // The drop area, the codec notice and the studio's compare button and hint are made the first
    // time they show (or are asked for): the window's first paint does not wait for pieces it
    // does not show.
    VideoDropZone *dropZone();
    CodecNotice *codecNotice();
    QPushButton *compareToggle();
    QLabel *studioHint();
    // Made the first time it is needed: most sessions start without a box to edit, and the toolbar
    // is a fifth of the work of building the window.
    BoxToolbar *boxToolbar();

Q_SIGNALS:
    // Once each: the first time the viewport is painted, and the first time with a video frame.
    void firstPainted();
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyMovieFolder();
    void placeDropZone();
    void makeStudioControls(); // the compare button and the hint, hidden
    bool studioMode() const { return m_mode == "studio"; }
    bool showingVideo() const { return !m_source.isEmpty(); }
    void refresh();
    void updateLayout();
    void updateOverlayState();
    void updateStudioControls();
    // Shows the box toolbar beside the selected video cue's box as the picture now shows it.
    void updateBoxToolbar();
    void apply(const EditIntents &intents);
    PointerScene scene() const;
    model::Point surfacePoint(const QPointF &widgetPoint) const;
    double wipeX() const;
    void paintDrawing(QPainter &painter) const;
    void paintWipe(QPainter &painter) const;

    Callbacks m_callbacks;
    QString m_source;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    std::function<media::VideoFramePtr()> m_frameSource;
    media::VideoFramePtr m_frame;
    double m_timeMs = 0;
    std::vector<model::Cue> m_cues;
    model::CensorPlanPtr m_plan;
    std::vector<ViewportSubtitle> m_subtitles;
    std::optional<std::string> m_selectedCueId;
    std::string m_mode = "movie";
    SubtitleStyle m_subtitleStyle;
    std::optional<model::Cue> m_upcomingSkip;
    std::optional<QString> m_error;

    QRect m_picture;
    QImage m_overlay;
    QImage m_scaledFrame;             // a picture shown below half its size, averaged down
    media::VideoFramePtr m_scaledFor; // the frame it was made from
    MaskPainter m_maskPainter;
    BoxEditor m_editor;
    bool m_compare = false;
    double m_wipePercent = 50;
    bool m_wipeDragging = false;
    bool m_gestureOpen = false; // a press whose release ends the edit
    bool m_paintedOnce = false;
    bool m_paintedFrame = false;
    bool m_playing = false;
    int m_idleTicks = 0; // refreshes without a new frame while paused
    QTimer m_refresh;

    PlaybackOverlays *m_overlays = nullptr; // children
    VideoDropZone *m_dropZone = nullptr;
    CodecNotice *m_notice = nullptr;
    std::optional<QString> m_restoredName; // kept for the drop area, should it be made later
    std::optional<RecentVideo> m_recentVideo;
    QPushButton *m_compareToggle = nullptr;
    QLabel *m_hint = nullptr;
    BoxToolbar *m_boxToolbar = nullptr; // Qt child, once made
    BoxToolbar::Callbacks m_boxToolbarCallbacks;
};

} // namespace veilcast::playback

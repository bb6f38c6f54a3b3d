/*
 * Shows the video area: it fits the largest centred rectangle of the video's aspect ratio into the
 * widget, paints the current decoded frame there and composites a mask overlay from the censor
 * plan on top. A precise 16 ms timer polls the frame source while a video shows, and stops after
 * kSettleTicks unchanged polls while paused. The child widgets are made lazily on first need: the
 * drop zone, the codec notice, the compare toggle with its hint, and the box toolbar. updateLayout
 * and updateStudioControls then reposition them, and each keeps the codec notice raised above the
 * others. In studio mode, mouse events either drag the compare wipe line or go to m_editor, and
 * apply turns the editor's intents into controller callbacks.
 */
#include "ui/playback/widgets/videoviewport.h"

#include "ui/model/keyframes.h"
#include "ui/playback/masks/maskplan.h"
#include "ui/playback/overlays/boxtoolbaredits.h"
#include "ui/playback/overlays/overlaytexts.h"
#include "ui/playback/widgets/boxtoolbar.h"
#include "ui/playback/widgets/codecnotice.h"
#include "ui/playback/widgets/playbackoverlays.h"
#include "ui/playback/widgets/videodropzone.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace veilcast::playback {

namespace {

constexpr int kRefreshMs = 16; // one display refresh at 60 Hz
// While paused the picture is polled this many refreshes (2 s) past the last new frame or
// clock change, long enough for a seek's frame on a slow file; then the timer stops and a
// paused studio costs nothing.
constexpr int kSettleTicks = 125;
// The wipe stays between 5% and 95% of the picture width, so its handle cannot be dragged off
// either edge.
constexpr double kWipeMin = 5;
constexpr double kWipeMax = 95;
constexpr double kWipeGrab = 10; // pixels either side of the line that take the press
const QColor kDrawColour(0x38, 0xbd, 0xf8);

// Maps the editor's cursor names to Qt cursor shapes; any other name falls back to the crosshair.
Qt::CursorShape cursorShape(const std::string &name)
{
    if (name == "nwse-resize")
        return Qt::SizeFDiagCursor;
    if (name == "nesw-resize")
        return Qt::SizeBDiagCursor;
    if (name == "ns-resize")
        return Qt::SizeVerCursor;
    if (name == "ew-resize")
        return Qt::SizeHorCursor;
    if (name == "move")
        return Qt::SizeAllCursor;
    if (name == "pointer")
        return Qt::PointingHandCursor;
    return Qt::CrossCursor;
}

} // namespace

VideoViewport::VideoViewport(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("videoViewport"));
    // paintEvent fills every pixel with the background first, so Qt need not clear the widget
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, so the hover cursor can follow the pointer over
    // boxes and the wipe line.
    setMouseTracking(true);
    setMinimumSize(320, 180);

    m_overlays = new PlaybackOverlays(this);
    // Reads m_callbacks when the skip happens, so callbacks set later by setCallbacks still
    // receive it.
    m_overlays->onManualSkip = [this](double ms) {
        if (m_callbacks.onManualSkip)
            m_callbacks.onManualSkip(ms);
    };

    // A precise timer keeps the ticks close to the 16 ms interval.
    m_refresh.setTimerType(Qt::PreciseTimer);
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &VideoViewport::refresh);

    // An empty plan, so that dereferencing m_plan in scene and paintEvent is valid before the
    // first setCues.
    m_plan = std::make_shared<const model::CensorPlan>();
    // The widget is not yet visible here, so updateLayout does not create the drop zone yet.
    updateLayout();
    updateStudioControls();
    updateOverlayState();
}

VideoViewport::~VideoViewport() = default;

// The toolbar's lambdas call through m_callbacks when they run, so they follow later replacements.
// Duplicate and motion tracking are left empty when the controller has none. Close prefers
// onDeselect and falls back to selecting nothing.
void VideoViewport::setCallbacks(Callbacks callbacks)
{
    m_callbacks = std::move(callbacks);
    // If the drop zone already exists, its folder button must follow the new callback.
    if (m_dropZone)
        applyMovieFolder();

    BoxToolbar::Callbacks toolbar;
    toolbar.onUpdateCue = [this](const model::Cue &cue) {
        if (m_callbacks.onUpdateCue)
            m_callbacks.onUpdateCue(cue);
    };
    toolbar.onDeleteCue = [this](const std::string &id) {
        if (m_callbacks.onDeleteCue)
            m_callbacks.onDeleteCue(id);
    };
    if (m_callbacks.onDuplicateCue)
        toolbar.onDuplicateCue = [this](const model::Cue &cue) {
            m_callbacks.onDuplicateCue(cue);
        };
    if (m_callbacks.onTrackMotion)
        toolbar.onTrackMotion = [this](const std::string &id) {
            m_callbacks.onTrackMotion(id);
        };
    toolbar.onClose = [this] {
        if (m_callbacks.onDeselect)
            m_callbacks.onDeselect();
        else if (m_callbacks.onSelectCue)
            m_callbacks.onSelectCue(std::nullopt);
    };
    // A copy is kept so a toolbar made later in boxToolbar gets the same callbacks.
    m_boxToolbarCallbacks = toolbar;
    if (m_boxToolbar)
        m_boxToolbar->setCallbacks(std::move(toolbar));
    updateBoxToolbar();
}

void VideoViewport::applyMovieFolder()
{
    // The lambda captures this, not the function, so it always calls the current m_callbacks
    // entry.
    if (m_callbacks.onOpenMovieFolder)
        m_dropZone->setOpenMovieFolder([this] { m_callbacks.onOpenMovieFolder(); });
    else
        m_dropZone->setOpenMovieFolder({});
}

// Created on first need. The new zone takes on the restored name and recent video remembered from
// earlier setters. The zone is a newer child and so stacks above the codec notice; raising the
// notice keeps it on top.
VideoDropZone *VideoViewport::dropZone()
{
    if (!m_dropZone) {
        m_dropZone = new VideoDropZone(this);
        m_dropZone->onOpenVideoFile = [this] {
            if (m_callbacks.onOpenVideoFile)
                m_callbacks.onOpenVideoFile();
        };
        m_dropZone->onDropFiles = [this](const QStringList &files) {
            if (m_callbacks.onDropFiles)
                m_callbacks.onDropFiles(files);
        };
        applyMovieFolder();
        m_dropZone->setRestoredFilename(m_restoredName);
        m_dropZone->setRecentVideo(m_recentVideo);
        placeDropZone();
        if (m_notice && m_notice->isVisible())
            m_notice->raise();
    }
    return m_dropZone;
}

void VideoViewport::placeDropZone()
{
    // The zone is at most 640×440 and keeps a 12 px margin. A 1000×600 viewport gives 640×440 at
    // (180, 80); a 500×300 viewport gives 476×276 at (12, 12).
    const QSize zone = QSize(640, 440).boundedTo(size() - QSize(24, 24));
    m_dropZone->setGeometry((width() - zone.width()) / 2, (height() - zone.height()) / 2, zone.width(),
                            zone.height());
    m_dropZone->setVisible(!showingVideo());
}

// Created hidden and sized to the picture on first need. Dismissing it clears m_error along with
// hiding it.
CodecNotice *VideoViewport::codecNotice()
{
    if (!m_notice) {
        m_notice = new CodecNotice(this);
        m_notice->onDismiss = [this] {
            m_error.reset();
            m_notice->hide();
        };
        m_notice->hide();
        m_notice->setGeometry(m_picture);
    }
    return m_notice;
}

// Both controls are made together, which is why studioHint only needs to call compareToggle to be
// sure m_hint exists.
void VideoViewport::makeStudioControls()
{
    m_compareToggle = new QPushButton(QStringLiteral("Compare"), this);
    m_compareToggle->setObjectName(QStringLiteral("compareToggle"));
    m_compareToggle->setToolTip(QStringLiteral("Toggle Split-Screen Before/After Comparison"));
    m_compareToggle->setCursor(Qt::PointingHandCursor);
    m_compareToggle->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgba(0, 0, 0, 170); color: white; border: 1px solid #52525b;"
        " border-radius: 6px; padding: 4px 10px; }"));
    m_compareToggle->hide();
    connect(m_compareToggle, &QPushButton::clicked, this, [this] { setCompareEnabled(!m_compare); });
    m_hint = new QLabel(QStringLiteral("Click & Drag to draw censor box on frame"), this);
    m_hint->setObjectName(QStringLiteral("studioHint"));
    // The hint lets presses through, so drawing can start on top of it.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 140); color: #e4e4e7; "
                                         "border-radius: 6px; padding: 4px 8px; }"));
    m_hint->hide();
}

QPushButton *VideoViewport::compareToggle()
{
    if (!m_compareToggle) {
        makeStudioControls();
        updateStudioControls();
    }
    return m_compareToggle;
}

QLabel *VideoViewport::studioHint()
{
    compareToggle();
    return m_hint;
}

BoxToolbar *VideoViewport::boxToolbar()
{
    if (!m_boxToolbar) {
        m_boxToolbar = new BoxToolbar(this);
        m_boxToolbar->hide();
        m_boxToolbar->setCallbacks(m_boxToolbarCallbacks);
    }
    return m_boxToolbar;
}

// An unchanged source does nothing. A new one drops the old frame and any error. refreshFrame then
// starts the timer if a video now shows, or stops it if none does.
void VideoViewport::setVideoSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    m_frame.reset();
    m_error.reset();
    if (m_notice)
        m_notice->hide();
    refreshFrame();
    updateLayout();
    updateStudioControls();
    update();
}

void VideoViewport::setVideoSize(int width, int height)
{
    if (width == m_videoWidth && height == m_videoHeight)
        return;
    m_videoWidth = width;
    m_videoHeight = height;
    updateLayout();
}

// Reads a frame at once, so a paint before the first tick already has a picture.
void VideoViewport::setFrameSource(std::function<media::VideoFramePtr()> source)
{
    m_frameSource = std::move(source);
    m_frame = m_frameSource ? m_frameSource() : nullptr;
    refreshFrame();
    update();
}

void VideoViewport::setCurrentTimeMs(double timeMs)
{
    // The comparison is exact: a repeated reading does nothing.
    if (timeMs == m_timeMs)
        return;
    m_timeMs = timeMs;
    updateOverlayState();
    updateBoxToolbar();
    // A new clock reading while paused is a seek or a step: its frame is on its way.
    if (!m_playing)
        refreshFrame();
}

void VideoViewport::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    // Starting play restarts polling; pausing resets the settle count, so the timer runs on for up
    // to 2 s.
    refreshFrame();
}

// Resetting the idle count starts a fresh settle period. The immediate refresh polls now rather
// than one interval later.
void VideoViewport::refreshFrame()
{
    m_idleTicks = 0;
    if (showingVideo() && m_frameSource) {
        if (!m_refresh.isActive())
            m_refresh.start();
        refresh();
    } else {
        m_refresh.stop();
    }
}

void VideoViewport::setCues(std::vector<model::Cue> cues, model::CensorPlanPtr plan)
{
    m_cues = std::move(cues);
    // A plan built by the caller is used as given; otherwise one is built here from the cues.
    // updateOverlayState indexes m_cues with the plan's cue indexes, so the two must be set
    // together, as this method does.
    m_plan = plan ? std::move(plan)
                  : std::make_shared<const model::CensorPlan>(model::CensorPlan::build(m_cues));
    updateOverlayState();
    updateBoxToolbar();
    update();
}

double VideoViewport::pictureTimeMs() const
{
    // Playing, masks follow the picture they cover: its frame's own time, in whole microseconds as
    // the plan counts (2.03 s is 2030 ms, not 2029.9999). Paused, the picture on screen is the
    // one at the clock, where every edit happens: a cue made at the clock shows on it at once.
    return m_frame && m_playing ? model::msFromMediaUs(frameMediaTime(*m_frame)) : m_timeMs;
}

void VideoViewport::setSubtitles(std::vector<ViewportSubtitle> subtitles)
{
    m_subtitles = std::move(subtitles);
    updateOverlayState();
}

void VideoViewport::setSelectedCueId(const std::optional<std::string> &id)
{
    if (id == m_selectedCueId)
        return;
    m_selectedCueId = id;
    updateBoxToolbar();
    update();
}

void VideoViewport::setMode(const std::string &mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (!studioMode()) {
        // Leaving studio mode ends any gesture in the editor; the intents it returns are
        // discarded, so nothing reaches the controller.
        m_editor.release();
        m_wipeDragging = false;
        unsetCursor();
    }
    updateStudioControls();
    updateOverlayState();
    update();
}

void VideoViewport::setSubtitleStyle(const SubtitleStyle &style)
{
    m_subtitleStyle = style;
    updateOverlayState();
}

void VideoViewport::setUpcomingSkip(const std::optional<model::Cue> &cue)
{
    if (cue == m_upcomingSkip)
        return;
    m_upcomingSkip = cue;
    updateOverlayState();
}

void VideoViewport::setRestoredFilename(const std::optional<QString> &name)
{
    m_restoredName = name;
    if (m_dropZone)
        m_dropZone->setRestoredFilename(name);
}

void VideoViewport::setRecentVideo(const std::optional<RecentVideo> &recent)
{
    m_recentVideo = recent;
    if (m_dropZone)
        m_dropZone->setRecentVideo(recent);
}

// The text is kept in m_error. codecNotice() creates the notice if needed, and raising it puts it
// above the toolbar and the studio controls.
void VideoViewport::showPlayerError(PlayerErrorKind kind, const std::string &codec)
{
    m_error = QString::fromStdString(playerErrorText(kind, codec));
    codecNotice()->setErrorText(*m_error, showsCodecNotice(kind));
    m_notice->show();
    m_notice->raise();
}

void VideoViewport::setCompareEnabled(bool on)
{
    m_compare = on;
    updateStudioControls();
    update();
}

// Frames are compared by pointer, so only a new frame object counts as a change. While paused,
// each unchanged tick counts, and the timer stops at 125 ticks, about 2 s. While playing it never
// stops here. The overlays' pulse advances on every tick either way.
void VideoViewport::refresh()
{
    // Only a new frame needs the picture redrawn; the overlays' pulse only their badges.
    media::VideoFramePtr frame = m_frameSource ? m_frameSource() : nullptr;
    if (frame != m_frame) {
        m_frame = std::move(frame);
        m_idleTicks = 0;
        updateOverlayState();
        updateBoxToolbar();
        update();
    } else if (!m_playing && ++m_idleTicks >= kSettleTicks) {
        m_refresh.stop();
    }
    m_overlays->updatePulse();
}

void VideoViewport::updateLayout()
{
    // A video size that is zero or negative falls back to 16:9.
    const double aspect = m_videoWidth > 0 && m_videoHeight > 0
                              ? static_cast<double>(m_videoWidth) / m_videoHeight
                              : 16.0 / 9.0;
    int w = width();
    int h = height();
    // Example: a 1000×500 widget showing 1920×1080 video. 1000/500 = 2 is wider than 1.778, so w =
    // lround(500 × 1.778) = 889 and h = 500. The picture sits at (55, 0). std::max(1, h) avoids
    // dividing by zero at height 0.
    if (static_cast<double>(w) / std::max(1, h) > aspect)
        w = static_cast<int>(std::lround(h * aspect));
    else
        h = static_cast<int>(std::lround(w / aspect));
    m_picture = QRect((width() - w) / 2, (height() - h) / 2, w, h);

    m_overlays->setGeometry(m_picture);
    // The overlays receive the window's width, or the viewport's own width when there is no
    // window.
    m_overlays->setWindowWidth(window() ? window()->width() : width());
    m_overlays->setVisible(showingVideo());
    if (m_notice)
        m_notice->setGeometry(m_picture);
    // Until the viewport shows, the drop area waits: a film opened before then never needs it.
    if (m_dropZone)
        placeDropZone();
    else if (!showingVideo() && isVisible())
        dropZone();
    updateStudioControls();
}

void VideoViewport::updateStudioControls()
{
    // The controls are not created until they would first be shown. The box toolbar is updated on
    // both paths, since it depends on the same mode and picture.
    const bool visible = studioMode() && showingVideo();
    if (!m_compareToggle && !visible) {
        updateBoxToolbar();
        return;
    }
    if (!m_compareToggle)
        makeStudioControls();
    m_compareToggle->setText(m_compare ? QStringLiteral("Split Wipe: ON") : QStringLiteral("Compare"));
    m_compareToggle->adjustSize();
    m_compareToggle->move(m_picture.left() + 12, m_picture.top() + 12);
    m_compareToggle->setVisible(visible);
    m_hint->adjustSize();
    // The hint sits 8 px right of the toggle and is centred on it vertically. A 28 px toggle and a
    // 20 px hint put the hint 4 px below the toggle's top.
    m_hint->move(m_compareToggle->geometry().right() + 8,
                 m_picture.top() + 12 + (m_compareToggle->height() - m_hint->height()) / 2);
    m_hint->setVisible(visible && !m_compare);
    updateBoxToolbar();
    if (m_notice && m_notice->isVisible())
        m_notice->raise();
}

// Finds the selected cue by a linear search of m_cues. The toolbar hides unless four things hold:
// studio mode is on, a video shows, the picture is non-empty, and the selection is a video cue
// with a box.
void VideoViewport::updateBoxToolbar()
{
    const model::Cue *selected = nullptr;
    if (m_selectedCueId)
        for (const model::Cue &cue : m_cues)
            if (cue.id() == *m_selectedCueId) {
                selected = &cue;
                break;
            }
    if (!studioMode() || !showingVideo() || m_picture.isEmpty() || !selected || selected->type() != "video"
        || !selected->hasBox()) {
        if (m_boxToolbar)
            m_boxToolbar->hide();
        return;
    }
    // The box as the picture on screen shows it, so the toolbar travels with the drawn mask.
    const double timeMs = pictureTimeMs();
    const model::MaskBox box = model::getBoxAtTime(*selected, timeMs);
    boxToolbar()->setState(*selected, box, timeMs);
    const ToolbarPlacement placement = boxToolbarPlacement(box, m_picture.width(), m_picture.height());
    const QSize size = m_boxToolbar->sizeHint();
    // Below the box, the toolbar's top sits on the box edge. Above it, the toolbar ends at that
    // edge. Either way it is centred on centreX: a centreX of 300 and a width of 200 put its left
    // edge at picture.left + 200.
    const double top = placement.below ? placement.edgeY : placement.edgeY - size.height();
    m_boxToolbar->setGeometry(
        static_cast<int>(std::lround(m_picture.left() + placement.centreX - size.width() / 2.0)),
        static_cast<int>(std::lround(m_picture.top() + top)), size.width(), size.height());
    m_boxToolbar->show();
    // Over the status overlays, which let presses through to the picture; under the codec notice.
    m_boxToolbar->raise();
    if (m_notice && m_notice->isVisible())
        m_notice->raise();
}

void VideoViewport::updateOverlayState()
{
    OverlayState state;
    // The sound badge follows the clock (what is heard), the picture badge the frame on screen.
    auto active = [this](model::CueKind kind, double ms) -> std::optional<model::Cue> {
        const model::PlannedCue *cue
            = m_plan ? m_plan->firstActiveAt(kind, model::mediaUsFromMs(ms)) : nullptr;
        if (!cue || cue->index >= m_cues.size())
            return std::nullopt;
        return m_cues[cue->index];
    };
    state.activeMute = active(model::CueKind::Audio, m_timeMs);
    state.activeVideo = active(model::CueKind::Video, pictureTimeMs());
    state.upcomingSkip = m_upcomingSkip;
    if (const ViewportSubtitle *line = activeSubtitleAt(m_subtitles, m_timeMs))
        state.activeSubtitle = line->text;
    state.subtitleStyle = m_subtitleStyle;
    state.currentTimeMs = m_timeMs;
    state.isStudioMode = studioMode();
    m_overlays->setState(state);
}

void VideoViewport::resizeEvent(QResizeEvent *)
{
    updateLayout();
}

void VideoViewport::showEvent(QShowEvent *)
{
    updateLayout();
}

// Uses the picture's size in display pixels and pictureTimeMs, so hit tests match the masks drawn
// on screen.
PointerScene VideoViewport::scene() const
{
    return PointerScene{m_cues,
                        *m_plan,
                        pictureTimeMs(),
                        m_selectedCueId,
                        static_cast<double>(m_picture.width()),
                        static_cast<double>(m_picture.height())};
}

// Moves the origin to the picture's top-left. The point is not clamped, so a point outside the
// picture gives negative coordinates or ones past its size.
model::Point VideoViewport::surfacePoint(const QPointF &widgetPoint) const
{
    return {widgetPoint.x() - m_picture.left(), widgetPoint.y() - m_picture.top()};
}

double VideoViewport::wipeX() const
{
    // With a picture at left 55, 889 wide, and the wipe at 50%, the line is at x = 55 + 444.5 =
    // 499.5.
    return m_picture.left() + m_picture.width() * m_wipePercent / 100;
}

void VideoViewport::apply(const EditIntents &intents)
{
    // Selection is reported first, then the cue update, then a new box.
    if (intents.selectionChanged && m_callbacks.onSelectCue)
        m_callbacks.onSelectCue(intents.select);
    if (intents.updatedCue && m_callbacks.onUpdateCue)
        m_callbacks.onUpdateCue(*intents.updatedCue);
    if (intents.addedBox && m_callbacks.onAddBoxCue)
        m_callbacks.onAddBoxCue(*intents.addedBox);
}

// Ignored presses pass to the parent. A press within 10 px of the wipe line starts a wipe drag
// with no gesture. Any other press opens a gesture: onBeginGesture, then m_gestureOpen is set so
// the release can close it.
void VideoViewport::mousePressEvent(QMouseEvent *event)
{
    if (!studioMode() || !showingVideo() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_compare && std::abs(event->position().x() - wipeX()) <= kWipeGrab) {
        m_wipeDragging = true;
        return;
    }
    if (m_callbacks.onBeginGesture)
        m_callbacks.onBeginGesture();
    m_gestureOpen = true;
    apply(m_editor.press(scene(), surfacePoint(event->position())));
    update();
}

void VideoViewport::mouseMoveEvent(QMouseEvent *event)
{
    if (!studioMode() || !showingVideo())
        return;
    if (m_wipeDragging) {
        // With a picture at left 55, 889 wide, a pointer at x = 277 gives 25%. std::max(1, width)
        // avoids dividing by zero.
        const double percent
            = (event->position().x() - m_picture.left()) / std::max(1, m_picture.width()) * 100;
        m_wipePercent = std::clamp(percent, kWipeMin, kWipeMax);
        update();
        return;
    }
    if (m_editor.drawing() || m_editor.drag()) {
        apply(m_editor.move(scene(), surfacePoint(event->position())));
        update();
        return;
    }
    const bool overWipe = m_compare && std::abs(event->position().x() - wipeX()) <= kWipeGrab;
    // Over the wipe, the split cursor wins; elsewhere the editor chooses the cursor for the point
    // under the pointer.
    setCursor(overWipe ? Qt::SplitHCursor
                       : cursorShape(m_editor.hoverCursor(scene(), surfacePoint(event->position()))));
}

void VideoViewport::mouseReleaseEvent(QMouseEvent *event)
{
    // A wipe drag ends on the release of any button.
    if (m_wipeDragging) {
        m_wipeDragging = false;
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (studioMode())
        apply(m_editor.release());
    // std::exchange clears the flag, so onEndGesture runs once per opened gesture, and only for
    // one that was opened.
    if (std::exchange(m_gestureOpen, false) && m_callbacks.onEndGesture)
        m_callbacks.onEndGesture();
    update();
}

// The box is in fractions of the picture, scaled by the overlay's size, which equals the
// picture's. On an 889 px wide overlay, x = 0.1 and w = 0.5 give 88.9 px and 444.5 px.
void VideoViewport::paintDrawing(QPainter &painter) const
{
    const auto &box = m_editor.newBox();
    if (!m_editor.drawing() || !box)
        return;
    const QRectF rect(box->x * m_overlay.width(), box->y * m_overlay.height(), box->w * m_overlay.width(),
                      box->h * m_overlay.height());
    QColor fill = kDrawColour;
    fill.setAlphaF(0.15);
    painter.fillRect(rect, fill);
    QPen pen(kDrawColour, 2);
    pen.setDashPattern({3, 3}); // 6 px dashes and gaps, in pen widths
    painter.setPen(pen);
    painter.drawRect(rect);
}

void VideoViewport::paintWipe(QPainter &painter) const
{
    const double x = wipeX();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::white, 2));
    // The line runs the picture's full height; the +1 reaches its last row, since QRect::bottom is
    // inclusive.
    painter.drawLine(QPointF(x, m_picture.top()), QPointF(x, m_picture.bottom() + 1));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0x02, 0x84, 0xc7), 2));
    painter.drawEllipse(QPointF(x, m_picture.center().y()), 12, 12);

    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    auto caption = [&](const QString &text, bool left) {
        const int w = metrics.horizontalAdvance(text) + 16;
        // The captions sit 52 px below the picture's top. "Raw Video" ends 12 px left of the line,
        // and "Censored" starts 12 px right of it, clear of the 12 px handle.
        const QRectF rect(left ? x - 12 - w : x + 12, m_picture.top() + 52, w, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 170));
        painter.drawRoundedRect(rect, 5, 5);
        painter.setPen(Qt::white);
        painter.drawText(rect, Qt::AlignCenter, text);
    };
    caption(QStringLiteral("Raw Video"), true);
    caption(QStringLiteral("Censored"), false);
}

void VideoViewport::paintEvent(QPaintEvent *)
{
    // firstPainted is emitted once, on the first paint, whether or not a video shows.
    if (!m_paintedOnce) {
        m_paintedOnce = true;
        Q_EMIT firstPainted();
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x05, 0x05, 0x07));
    if (!showingVideo() || m_picture.isEmpty())
        return;
    const media::VideoFramePtr frame = m_frame;
    if (frame && frame->width > 0 && frame->height > 0) {
        const qreal ratio = devicePixelRatioF();
        const QSize device = (QSizeF(m_picture.size()) * ratio).toSize();
        // Compared in device pixels. A 1920×1080 frame in an 889×500 picture at ratio 1 gives
        // 1778×1000, below half size, so the frame is scaled down. At ratio 2 it gives 3556×2000,
        // so it is drawn straight.
        if (device.width() * 2 >= frame->width && device.height() * 2 >= frame->height) {
            // Drawn straight from the decoded frame, filtered while it is scaled into the window:
            // no picture-sized copy is made on the interface thread for every new frame, which
            // took twice the processor time of drawing this way (bench/playback/viewportdraw_bench).
            m_scaledFrame = QImage();
            m_scaledFor.reset();
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(m_picture), frameImage(*frame));
            painter.restore();
        } else {
            // Below half size the filter of a scaled drawing reads only a few of the pixels each
            // one on screen covers (fine detail would shimmer): the picture is averaged down into
            // an image of its own, once per frame and size.
            if (m_scaledFor != frame || m_scaledFrame.size() != device) {
                m_scaledFrame
                    = frameImage(*frame).scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                // The ratio is set so drawImage places the copy at the picture's logical size.
                m_scaledFrame.setDevicePixelRatio(ratio);
                m_scaledFor = frame;
            }
            painter.drawImage(m_picture.topLeft(), m_scaledFrame);
        }
        // firstFramePainted is emitted once, for the first real frame drawn.
        if (!m_paintedFrame) {
            m_paintedFrame = true;
            Q_EMIT firstFramePainted();
        }
    } else {
        // With no usable frame, the picture area is painted black.
        painter.fillRect(m_picture, Qt::black);
    }

    // With no active video cue and nothing being drawn the overlay would be empty: skip it, so
    // plain playback costs no more than the picture (and a window that shows no masks never makes
    // the picture-sized surface at all).
    const bool overlayInUse = (frame && masksActiveAt(*m_plan, model::mediaUsFromMs(pictureTimeMs())))
                              || (studioMode() && m_editor.drawing());
    if (frame && overlayInUse) {
        // The overlay surface always matches the picture's size on screen, so mask geometry is in
        // display pixels.
        if (m_overlay.size() != m_picture.size()) {
            // The overlay is reallocated only when the picture's size changes; otherwise the same
            // image is reused on each paint.
            m_overlay = QImage(m_picture.size(), QImage::Format_ARGB32_Premultiplied);
            m_overlay.fill(Qt::transparent);
        }
        m_maskPainter.paint(m_overlay, frame.get(), *m_plan, m_selectedCueId, studioMode(),
                            model::mediaUsFromMs(pictureTimeMs()));
        if (studioMode()) {
            QPainter overlayPainter(&m_overlay);
            paintDrawing(overlayPainter);
        }
        painter.save();
        // In compare mode the overlay is clipped to the right of the wipe line. The left side
        // shows the raw frame, matching the "Raw Video" and "Censored" captions.
        if (studioMode() && m_compare)
            painter.setClipRect(
                QRectF(wipeX(), m_picture.top(), m_picture.right() + 1 - wipeX(), m_picture.height()));
        painter.drawImage(m_picture.topLeft(), m_overlay);
        painter.restore();
    }
    if (studioMode() && m_compare)
        paintWipe(painter);
    if (studioMode() && m_editor.drawing() && m_editor.newBox()) {
        const model::MaskBox &box = *m_editor.newBox();
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        const QString label = QString::fromStdString(boxSizeLabel(box));
        const int w = QFontMetrics(font).horizontalAdvance(label) + 12;
        // The size tag is centred over the box being drawn and sits 24 px above its top edge.
        const QRectF tag(m_picture.left() + (box.x + box.w / 2) * m_picture.width() - w / 2.0,
                         m_picture.top() + box.y * m_picture.height() - 24, w, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDrawColour);
        painter.drawRoundedRect(tag, 4, 4);
        painter.setPen(QColor(0x08, 0x2f, 0x49));
        painter.drawText(tag, Qt::AlignCenter, label);
    }
}

} // namespace veilcast::playback

/*
 * A playback control bar: a seek strip above a row of seek and frame buttons, play/pause, a time
 * readout, studio-only quick-add buttons, toggles, mute and volume, an audio meter, a subtitles
 * button and the SpeedMenu. Every user action leaves through m_callbacks, each guarded against
 * being unset by call(); no action changes m_state, which setState() alone writes. setState()
 * compares the new state with m_state, copies it over and runs only the apply methods whose inputs
 * changed; the constructor runs all of them once so the widgets match the default state. Hovering
 * the seek strip shows a HoverPreviewCard on the top-level window, which the bar deletes itself.
 */
#include "ui/playback/widgets/transportbar.h"

#include "ui/playback/overlays/overlaytexts.h"
#include "ui/playback/widgets/audiolevelmeter.h"
#include "ui/playback/widgets/hoverpreviewcard.h"
#include "ui/playback/widgets/speedmenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace veilcast::playback {

namespace {

// Rewind and forward move the clock by this many milliseconds.
constexpr double kSeekStepMs = 5000;
// A fixed frame step of 33.33 ms, used whatever the media's frame rate.
constexpr double kFrameStepMs = 33.33;
// The volume slider's range is 0 to this count; a slider value divided by it gives the volume.
constexpr int kVolumeSteps = 20; // the slider moves in steps of 0.05
constexpr int kIconSize = 16;

enum class Glyph { Rewind, PreviousFrame, Play, Pause, NextFrame, Forward, Speaker, SpeakerMuted, Gear };

// The tip sits at the middle of the pointing side and the base spans top to bottom: triangle(1, 8,
// 3, 13, false) has its tip at (1, 8) and its base on x = 8 from y 3 to 13.
QPainterPath triangle(double left, double right, double top, double bottom, bool pointsRight)
{
    QPainterPath path;
    const double tip = pointsRight ? right : left;
    const double base = pointsRight ? left : right;
    path.moveTo(base, top);
    path.lineTo(tip, (top + bottom) / 2);
    path.lineTo(base, bottom);
    path.closeSubpath();
    return path;
}

// The transport's symbols, drawn in the bar's text colour on a 16-unit square.
QIcon glyphIcon(Glyph glyph, QColor colour = QColor(0xe4, 0xe4, 0xe7))
{
    // Drawn at three times the icon size and given a device pixel ratio of 3 below, so the icon
    // keeps its 16-unit logical size.
    constexpr int kScale = 3; // sharp on high-density screens
    QPixmap pixmap(kIconSize * kScale, kIconSize * kScale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(kScale, kScale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    switch (glyph) {
    case Glyph::Rewind:
        painter.drawPath(triangle(1, 8, 3, 13, false));
        painter.drawPath(triangle(8, 15, 3, 13, false));
        break;
    case Glyph::Forward:
        painter.drawPath(triangle(1, 8, 3, 13, true));
        painter.drawPath(triangle(8, 15, 3, 13, true));
        break;
    case Glyph::PreviousFrame:
        painter.drawRect(QRectF(3, 3, 2, 10));
        painter.drawPath(triangle(5, 13, 3, 13, false));
        break;
    case Glyph::NextFrame:
        painter.drawPath(triangle(3, 11, 3, 13, true));
        painter.drawRect(QRectF(11, 3, 2, 10));
        break;
    case Glyph::Play:
        painter.drawPath(triangle(4, 14, 2, 14, true));
        break;
    case Glyph::Pause:
        painter.drawRoundedRect(QRectF(3.5, 2.5, 3, 11), 0.8, 0.8);
        painter.drawRoundedRect(QRectF(9.5, 2.5, 3, 11), 0.8, 0.8);
        break;
    case Glyph::Speaker:
    case Glyph::SpeakerMuted: {
        QPainterPath body;
        body.moveTo(1.5, 6);
        body.lineTo(4.5, 6);
        body.lineTo(8.5, 2.5);
        body.lineTo(8.5, 13.5);
        body.lineTo(4.5, 10);
        body.lineTo(1.5, 10);
        body.closeSubpath();
        painter.drawPath(body);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
        if (glyph == Glyph::SpeakerMuted) {
            painter.drawLine(QPointF(10.5, 5.5), QPointF(15, 10.5));
            painter.drawLine(QPointF(15, 5.5), QPointF(10.5, 10.5));
        } else {
            // Angles are in sixteenths of a degree: both arcs run from -60° to +60°, opening to
            // the right of the speaker.
            painter.drawArc(QRectF(7, 5, 5, 6), -60 * 16, 120 * 16);
            painter.drawArc(QRectF(6.5, 2.5, 8.5, 11), -60 * 16, 120 * 16);
        }
        break;
    }
    case Glyph::Gear: {
        QPainterPath gear;
        // Eight teeth, one every 45°, each a rounded rectangle above the centre turned about (8,
        // 8) and united into one path; the disc added with winding fill and simplified() merges
        // everything into one outline before the hole is cut out.
        for (int tooth = 0; tooth < 8; ++tooth) {
            QTransform turn;
            turn.translate(8, 8);
            turn.rotate(tooth * 45);
            QPainterPath rect;
            rect.addRoundedRect(QRectF(-1.6, -7.5, 3.2, 4), 0.6, 0.6);
            gear = gear.united(turn.map(rect));
        }
        gear.addEllipse(QPointF(8, 8), 5.2, 5.2);
        gear.setFillRule(Qt::WindingFill);
        QPainterPath hole;
        hole.addEllipse(QPointF(8, 8), 2.2, 2.2);
        painter.drawPath(gear.simplified().subtracted(hole));
        break;
    }
    }
    painter.end();
    pixmap.setDevicePixelRatio(kScale);
    return QIcon(pixmap);
}

QFont monoFont()
{
    // The generic family name together with the monospace hint lets Qt pick a fixed-width face.
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    return font;
}

// Calls a callback the controller may have left out.
template<typename Callback, typename... Args> void call(const Callback &callback, Args &&...args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

// The highlighted property drives the style sheet's [highlighted="true"] rules; restyling only on
// a change avoids an unpolish and polish on every refresh.
void setHighlighted(QWidget *widget, bool highlighted)
{
    if (widget->property("highlighted").toBool() == highlighted)
        return;
    widget->setProperty("highlighted", highlighted);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

TransportBar::TransportBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("transportBar"));
    setAccessibleName(QStringLiteral("Transport"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Rules match the object names given below; the highlighted rules follow the property
    // setHighlighted() sets.
    setStyleSheet(QStringLiteral(
        "#transportBar { background: #0b0b0f; border-top: 1px solid #27272a; }"
        "QLabel, QSlider, QWidget#quickAdd { color: #e4e4e7; background: transparent; }"
        "QLabel#quickAddCaption { color: #71717a; font-size: 11px; font-weight: bold; }"
        "QPushButton { background: transparent; color: #e4e4e7; border: 1px solid transparent; "
        "border-radius: 6px;"
        " padding: 4px 6px; font-size: 12px; }"
        "QPushButton:hover { background: #27272a; }"
        "QPushButton:focus { border-color: #52525b; }"
        "QPushButton#playPause { background: #f4f4f5; border-radius: 15px; padding: 6px; }"
        "QPushButton#playPause:hover { background: #ffffff; }"
        "QPushButton#addSkip, QPushButton#addBlur, QPushButton#addBleep { background: #18181b;"
        " border-color: #3f3f46; padding: 4px 9px; font-weight: bold; }"
        "QPushButton#addSkip { color: #fbbf24; } QPushButton#addBlur { color: #c084fc; }"
        "QPushButton#addBleep { color: #4ade80; }"
        "QPushButton#addSkip:hover, QPushButton#addBlur:hover, QPushButton#addBleep:hover { background: "
        "#27272a; }"
        "QPushButton#timelineToggle, QPushButton#autoSkipToggle { border-color: #3f3f46; padding: 4px 9px;"
        " font-weight: bold; color: #a1a1aa; }"
        "QPushButton#timelineToggle[highlighted=\"true\"] { background: rgba(56, 189, 248, 38);"
        " border-color: #0284c7; color: #7dd3fc; }"
        "QPushButton#autoSkipToggle[highlighted=\"true\"] { background: rgba(34, 197, 94, 38);"
        " border-color: #15803d; color: #4ade80; }"
        "QPushButton#subtitlesButton { font-weight: bold; color: #a1a1aa; border-color: #3f3f46; }"
        "QPushButton#subtitlesButton[highlighted=\"true\"] { background: rgba(245, 158, 11, 38);"
        " border-color: #b45309; color: #fbbf24; }"
        "QSlider::groove:horizontal { height: 4px; background: #3f3f46; border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: #e4e4e7; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: #f4f4f5; width: 10px; margin: -4px 0; border-radius: 5px; "
        "}"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Hidden until applyClock() sees a duration and no timeline.
    m_seekBar = new MiniSeekBar(this);
    m_seekBar->setVisible(false);
    // The strip's seeks and hovers go through the bar: seeks to onSeekMs, hovers to the preview
    // card.
    m_seekBar->onSeekMs = [this](double ms) {
        call(m_callbacks.onSeekMs, ms);
    };
    m_seekBar->onHover = [this](std::optional<SeekHover> hover) {
        showHover(hover);
    };
    column->addWidget(m_seekBar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(4);
    column->addLayout(row);

    struct SeekButton
    {
        const char *objectName;
        const char *tooltip;
        const char *accessibleName;
        Glyph glyph;
        double stepMs;
    };
    // playPause is told apart by its step of 0; its icon, tooltip and name come from
    // applyPlaying().
    const SeekButton seekButtons[]
        = {{"rewind", "Rewind 5s (Left Arrow / J)", "Rewind 5 seconds", Glyph::Rewind, -kSeekStepMs},
           {"previousFrame", "Previous Frame (,)", "Previous frame", Glyph::PreviousFrame, -kFrameStepMs},
           {"playPause", "", "", Glyph::Play, 0},
           {"nextFrame", "Next Frame (.)", "Next frame", Glyph::NextFrame, kFrameStepMs},
           {"forward", "Forward 5s (Right Arrow / L)", "Forward 5 seconds", Glyph::Forward, kSeekStepMs}};
    for (const SeekButton &seek : seekButtons) {
        QPushButton *button = addButton(row, seek.objectName, seek.tooltip, seek.accessibleName);
        if (seek.stepMs == 0) {
            m_playPause = button;
            m_playPause->setIconSize(QSize(18, 18));
            connect(button, &QPushButton::clicked, this, [this] { call(m_callbacks.onTogglePlay); });
            continue;
        }
        button->setIcon(glyphIcon(seek.glyph));
        // From the clock as shown; the controller clamps to the media.
        connect(button, &QPushButton::clicked, this,
                [this, step = seek.stepMs] { call(m_callbacks.onSeekMs, m_state.currentTimeMs + step); });
    }

    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("timeReadout"));
    m_readout->setAccessibleName(QStringLiteral("Playback time"));
    m_readout->setFont(monoFont());
    row->addSpacing(6);
    row->addWidget(m_readout);

    m_quickAdd = new QWidget(this);
    m_quickAdd->setObjectName(QStringLiteral("quickAdd"));
    auto *quick = new QHBoxLayout(m_quickAdd);
    quick->setContentsMargins(16, 0, 0, 0);
    quick->setSpacing(4);
    auto *caption = new QLabel(QStringLiteral("Quick Add:"), m_quickAdd);
    caption->setObjectName(QStringLiteral("quickAddCaption"));
    quick->addWidget(caption);
    struct QuickCue
    {
        const char *objectName;
        const char *text;
        const char *tooltip;
        const char *accessibleName;
        const char *kind;
    };
    // The kind strings "skip", "blur" and "bleep" are what onAddQuickCue receives.
    for (const QuickCue &cue :
         {QuickCue{"addSkip", "+ Skip", "Mark section to auto-skip", "Add skip", "skip"},
          QuickCue{"addBlur", "+ Blur Box", "Add blur censor box", "Add blur box", "blur"},
          QuickCue{"addBleep", "+ Bleep Audio", "Add audio bleep/mute", "Add bleep audio", "bleep"}}) {
        QPushButton *button = addButton(quick, cue.objectName, cue.tooltip, cue.accessibleName);
        button->setText(QString::fromLatin1(cue.text));
        connect(button, &QPushButton::clicked, this,
                [this, kind = std::string(cue.kind)] { call(m_callbacks.onAddQuickCue, kind); });
    }
    // Shown only in studio mode, by applyMode().
    m_quickAdd->setVisible(false);
    row->addWidget(m_quickAdd);
    row->addStretch(1);

    // Hidden until setCallbacks() supplies onToggleTimeline.
    m_timeline = addButton(row, "timelineToggle", "", "");
    m_timeline->setText(QStringLiteral("Timeline"));
    m_timeline->setVisible(false);
    connect(m_timeline, &QPushButton::clicked, this, [this] { call(m_callbacks.onToggleTimeline); });

    m_autoSkip = addButton(row, "autoSkipToggle",
                           "Toggle Auto-Skip (automatically jumps past sensitive scenes)", "");
    // Sends the opposite of the shown setting; the button's text changes only when setState()
    // brings the new value back.
    connect(m_autoSkip, &QPushButton::clicked, this,
            [this] { call(m_callbacks.onSetAutoSkip, !m_state.autoSkip); });

    row->addSpacing(4);
    m_mute = addButton(row, "muteToggle", "", "");
    connect(m_mute, &QPushButton::clicked, this, [this] { call(m_callbacks.onToggleMute); });
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    m_volume->setAccessibleName(QStringLiteral("Volume"));
    m_volume->setToolTip(QStringLiteral("Volume"));
    m_volume->setRange(0, kVolumeSteps);
    // A page step of 2 moves the volume by 0.1.
    m_volume->setPageStep(2);
    m_volume->setFocusPolicy(Qt::TabFocus);
    m_volume->setFixedWidth(72);
    // Only the user moves it: the state is shown with its signals blocked.
    connect(m_volume, &QSlider::valueChanged, this,
            [this](int step) { call(m_callbacks.onVolumeChange, static_cast<double>(step) / kVolumeSteps); });
    row->addWidget(m_volume);

    m_meter = new AudioLevelMeter(this);
    row->addSpacing(4);
    row->addWidget(m_meter);

    m_subtitles
        = addButton(row, "subtitlesButton", "Subtitles & Caption Styling", "Subtitles & Caption Styling");
    m_subtitles->setText(QStringLiteral("CC"));
    connect(m_subtitles, &QPushButton::clicked, this, [this] { call(m_callbacks.onOpenSubtitleMenu); });

    m_speed = new SpeedMenu(this);
    m_speed->setIcon(glyphIcon(Glyph::Gear));
    m_speed->setIconSize(QSize(kIconSize, kIconSize));
    // These lambdas read m_callbacks when they run, so callbacks set after construction by
    // setCallbacks() still apply.
    m_speed->onPlaybackRateChange = [this](double rate) {
        call(m_callbacks.onPlaybackRateChange, rate);
    };
    m_speed->onToggleFullscreen = [this] {
        call(m_callbacks.onToggleFullscreen);
    };
    row->addWidget(m_speed);

    // Every apply runs once so the widgets match the default m_state before the first setState().
    applyPlaying();
    applyClock();
    applyVolume();
    applyMode();
    applyToggles();
    applyMeter();
}

TransportBar::~TransportBar()
{
    // The card's parent is the window, not the bar, so the bar deletes it itself rather than
    // leaving it to the window.
    delete m_card.data();
}

QPushButton *TransportBar::addButton(QBoxLayout *row, const char *objectName, const char *tooltip,
                                     const char *accessibleName)
{
    // Parented to the bar and added to whichever layout is passed, the row or the quick-add group.
    auto *button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(QString::fromUtf8(tooltip));
    button->setAccessibleName(QString::fromUtf8(accessibleName));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setCursor(Qt::PointingHandCursor);
    // A click must not take the focus from the window's global keys.
    button->setFocusPolicy(Qt::TabFocus);
    row->addWidget(button);
    return button;
}

void TransportBar::setCallbacks(TransportCallbacks callbacks)
{
    m_callbacks = std::move(callbacks);
    // The Timeline button exists only while a toggle callback does; a card made before this call
    // gets the new frame request here, one made later gets it in showHover().
    m_timeline->setVisible(static_cast<bool>(m_callbacks.onToggleTimeline));
    m_meter->setLevelSource(m_callbacks.getAudioLevels);
    if (m_card)
        m_card->setFrameRequest(m_callbacks.onRequestFrame);
}

void TransportBar::setState(const TransportState &state)
{
    // Field by field, so a refresh that moves only the clock copies no cue list and touches only
    // the readout and the seek bar.
    TransportState &now = m_state;
    // All change flags are taken before any field is copied, since each compares against the old
    // m_state.
    const bool playing = now.isPlaying != state.isPlaying;
    const bool clock = now.currentTimeMs != state.currentTimeMs || now.durationMs != state.durationMs
                       || now.isTimelineVisible != state.isTimelineVisible;
    const bool volume = now.volume != state.volume || now.isMuted != state.isMuted;
    const bool mode = now.mode != state.mode;
    const bool toggles = now.autoSkip != state.autoSkip || now.isTimelineVisible != state.isTimelineVisible
                         || now.hasActiveSubtitleTrack != state.hasActiveSubtitleTrack
                         || now.playbackRate != state.playbackRate;
    // The meter also depends on playing and volume, since applyMeter() passes those fields too.
    const bool meter = playing || volume || now.isAudioCensored != state.isAudioCensored
                       || now.audioFilterType != state.audioFilterType;
    const bool preview = now.videoSource != state.videoSource || now.videoWidth != state.videoWidth
                         || now.videoHeight != state.videoHeight || now.cues != state.cues;

    now.isPlaying = state.isPlaying;
    now.currentTimeMs = state.currentTimeMs;
    now.durationMs = state.durationMs;
    now.volume = state.volume;
    now.isMuted = state.isMuted;
    now.autoSkip = state.autoSkip;
    now.playbackRate = state.playbackRate;
    now.isAudioCensored = state.isAudioCensored;
    now.isTimelineVisible = state.isTimelineVisible;
    now.hasActiveSubtitleTrack = state.hasActiveSubtitleTrack;
    // The remaining fields are assigned only when their flag shows a difference; cues are copied
    // only with a preview change.
    if (mode)
        now.mode = state.mode;
    if (meter)
        now.audioFilterType = state.audioFilterType;
    if (preview) {
        now.videoSource = state.videoSource;
        now.videoWidth = state.videoWidth;
        now.videoHeight = state.videoHeight;
        now.cues = state.cues;
    }

    if (playing)
        applyPlaying();
    if (clock)
        applyClock();
    if (volume)
        applyVolume();
    if (mode)
        applyMode();
    if (toggles)
        applyToggles();
    if (meter)
        applyMeter();
    if (preview)
        applyHover();
}

QString TransportBar::readout() const
{
    return m_readout->text();
}

void TransportBar::applyPlaying()
{
    const QString tooltip
        = m_state.isPlaying ? QStringLiteral("Pause (Space / K)") : QStringLiteral("Play (Space / K)");
    m_playPause->setToolTip(tooltip);
    m_playPause->setAccessibleName(m_state.isPlaying ? QStringLiteral("Pause") : QStringLiteral("Play"));
    m_playPause->setIcon(glyphIcon(m_state.isPlaying ? Glyph::Pause : Glyph::Play, QColor(0x11, 0x11, 0x11)));
}

void TransportBar::applyClock()
{
    // The readout reads "current / duration", both through formatTimecode.
    const QString text = QString::fromStdString(formatTimecode(m_state.currentTimeMs) + " / "
                                                + formatTimecode(m_state.durationMs));
    if (text != m_readout->text()) {
        // A fixed size changes only with the count of digits, and a label of fixed size asks
        // for no new layout when its text changes: the bar is left alone while the clock runs.
        const QSize size(m_readout->fontMetrics().horizontalAdvance(text) + 2,
                         m_readout->fontMetrics().height());
        // setFixedSize is called only when the measured size differs, so an unchanged width sets
        // no size at all.
        if (size != m_readout->minimumSize() || size != m_readout->maximumSize())
            m_readout->setFixedSize(size);
        m_readout->setText(text);
    }

    // The strip shows only without a timeline and with a positive duration; a duration of 0 hides
    // it.
    const bool seekBarShown = !m_state.isTimelineVisible && m_state.durationMs > 0;
    // isHidden() equal to the wanted visibility means the strip is in the wrong state; hiding it
    // also drops any hover card.
    if (m_seekBar->isHidden() == seekBarShown) {
        m_seekBar->setVisible(seekBarShown);
        if (!seekBarShown)
            showHover(std::nullopt);
    }
    m_seekBar->setPosition(m_state.currentTimeMs, m_state.durationMs);
}

void TransportBar::applyVolume()
{
    // The icon shows silence for a zero volume as well, while the tooltip follows the mute flag
    // alone.
    const bool silent = m_state.isMuted || m_state.volume == 0;
    m_mute->setIcon(glyphIcon(silent ? Glyph::SpeakerMuted : Glyph::Speaker));
    m_mute->setToolTip(m_state.isMuted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    m_mute->setAccessibleName(m_mute->toolTip());
    // Muted shows 0; otherwise a volume of 0.37 gives lround(7.4) = 7, the step for 0.35.
    const int step = m_state.isMuted ? 0 : static_cast<int>(std::lround(m_state.volume * kVolumeSteps));
    if (step != m_volume->value()) {
        // Blocked so that showing the state does not call onVolumeChange back.
        const QSignalBlocker quiet(m_volume);
        m_volume->setValue(step);
    }
}

void TransportBar::applyMode()
{
    m_quickAdd->setVisible(m_state.mode == "studio");
}

void TransportBar::applyToggles()
{
    m_timeline->setToolTip(m_state.isTimelineVisible ? QStringLiteral("Hide Multi-Track Timeline")
                                                     : QStringLiteral("Show Multi-Track Timeline"));
    m_timeline->setAccessibleName(m_timeline->toolTip());
    setHighlighted(m_timeline, m_state.isTimelineVisible);
    m_autoSkip->setText(m_state.autoSkip ? QStringLiteral("Auto-Skip: ON")
                                         : QStringLiteral("Auto-Skip: OFF"));
    m_autoSkip->setAccessibleName(m_autoSkip->text());
    setHighlighted(m_autoSkip, m_state.autoSkip);
    setHighlighted(m_subtitles, m_state.hasActiveSubtitleTrack);
    // setRate() returns early when the rate is unchanged.
    m_speed->setRate(m_state.playbackRate);
}

void TransportBar::applyMeter()
{
    m_meter->setInputs({m_state.isPlaying, m_state.isMuted, m_state.isAudioCensored, m_state.volume,
                        m_state.audioFilterType});
}

void TransportBar::showHover(std::optional<SeekHover> hover)
{
    // Kept so applyHover() can refresh the card when the video or cues change while the pointer
    // stays on the strip.
    m_hover = hover;
    if (!m_hover) {
        if (m_card)
            m_card->hide();
        return;
    }
    // The card lives on the top-level window so it can show above the bar; it moves there again if
    // the bar's window has changed.
    QWidget *host = window();
    if (!m_card) {
        m_card = new HoverPreviewCard(host);
        m_card->setFrameRequest(m_callbacks.onRequestFrame);
    } else if (m_card->parentWidget() != host) {
        m_card->setParent(host);
    }
    applyHover();
    m_card->show();
}

void TransportBar::applyHover()
{
    // Nothing to refresh without a hover and a card.
    if (!m_hover || !m_card)
        return;
    HoverPreviewInputs inputs;
    inputs.hoverMs = m_hover->timeMs;
    inputs.hoverX = m_hover->x;
    inputs.containerWidth = m_hover->width;
    inputs.videoSource = m_state.videoSource;
    inputs.videoWidth = m_state.videoWidth;
    inputs.videoHeight = m_state.videoHeight;
    inputs.cues = m_state.cues;
    m_card->setInputs(std::move(inputs));
    // The card is positioned from the seek strip's place, after its inputs are set.
    m_card->placeAbove(*m_seekBar);
}

} // namespace veilcast::playback

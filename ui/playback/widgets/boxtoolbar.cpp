/*
 * Builds the toolbar shown beside a selected mask box and turns each control's press into an
 * edited copy of the current cue. setState stores the cue, its shown box and the time, then
 * refresh sets every control from the stored cue. Each edit goes through send, which passes the
 * changed cue to onUpdateCue and refreshes from m_cue. m_cue changes only through setState, so the
 * controls show the edit only if the owner calls setState back during onUpdateCue. m_refreshing is
 * raised while refresh sets the controls, so the slider's signals during that time are not sent as
 * edits.
 */
#include "ui/playback/widgets/boxtoolbar.h"

#include "ui/playback/overlays/boxtoolbaredits.h"
#include "ui/playback/widgets/editicons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

namespace veilcast::playback {

namespace {

const QColor kIconColour(0xd4, 0xd4, 0xd8);

// action is the string stored in the cue and compared in refresh; text and tooltip label the
// button.
struct Kind
{
    const char *action;
    const char *text;
    const char *tooltip;
};

// Index i here is the same index in kindIcons and m_kinds, so the three must stay in the same
// order.
constexpr std::array<Kind, 3> kKinds{{
    {"blur", " Blur", "Gaussian Blur Filter"},
    {"pixelate", " Pixel", "Pixelate Block Filter"},
    {"blackout", " Black", "Solid Blackout Bar"},
}};

// The stylesheet's #toolbarDivider rule gives this 1 by 18 px frame its colour.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("toolbarDivider"));
    line->setFixedSize(1, 18);
    return line;
}

} // namespace

BoxToolbar::BoxToolbar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("boxToolbar"));
    setAccessibleName(QStringLiteral("Box toolbar"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Presses between the buttons stay here: they must neither start a drag nor draw a box.
    setAttribute(Qt::WA_NoMousePropagation, true);
    setCursor(Qt::ArrowCursor);
    // The rules keyed by object name (radiusValue, keyframeToggle, deleteBox, toolbarDivider)
    // apply through the setObjectName calls made below.
    setStyleSheet(QStringLiteral(
        "#boxToolbar { background: rgba(9, 9, 11, 235); border: 1px solid #3f3f46; border-radius: 9px; }"
        "QLabel { color: #a1a1aa; background: transparent; font-size: 11px; }"
        "#radiusValue { color: #38bdf8; font-family: monospace; font-weight: bold; }"
        "#toolbarDivider { background: #3f3f46; }"
        "QPushButton { background: transparent; color: #d4d4d8; border: 1px solid transparent; "
        "border-radius: 6px;"
        " padding: 3px 5px; font-size: 11px; font-weight: bold; }"
        "QPushButton:hover { background: #27272a; }"
        "QPushButton:checked { background: #0284c7; color: white; border-color: #38bdf8; }"
        "#keyframeToggle:checked { background: rgba(245, 158, 11, 40); color: #fbbf24; border-color: "
        "#f59e0b; }"
        "#deleteBox:hover { background: rgba(244, 63, 94, 60); }"
        "QSlider::groove:horizontal { height: 4px; background: #3f3f46; border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: #0284c7; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: #f4f4f5; width: 10px; margin: -4px 0; border-radius: 5px; "
        "}"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 4, 5, 4);
    layout->setSpacing(2);
    // The tooltip is also the accessible name, which is the only label for the buttons created
    // with empty text.
    auto button = [this](const QString &text, const QString &tooltip, const QIcon &icon = {}) {
        auto *control = new QPushButton(icon, text, this);
        control->setToolTip(tooltip);
        control->setAccessibleName(tooltip);
        control->setFocusPolicy(Qt::NoFocus);
        control->setCursor(Qt::PointingHandCursor);
        control->setIconSize(QSize(14, 14));
        return control;
    };

    const std::array<QIcon, 3> kindIcons{icons::blurKind(kIconColour), icons::pixelKind(kIconColour),
                                         icons::blackKind(kIconColour)};
    // Qt toggles a checkable button before the clicked lambda runs; the refresh after send resets
    // every kind's check from the cue, so clicking the kind already in force leaves it checked.
    for (size_t i = 0; i < kKinds.size(); ++i) {
        m_kinds[i]
            = button(QString::fromUtf8(kKinds[i].text), QString::fromUtf8(kKinds[i].tooltip), kindIcons[i]);
        m_kinds[i]->setCheckable(true);
        layout->addWidget(m_kinds[i]);
        connect(m_kinds[i], &QPushButton::clicked, this, [this, i] {
            if (m_cue)
                send(withMaskKind(*m_cue, kKinds[i].action));
        });
    }

    m_radiusGroup = new QWidget(this);
    auto *radiusLayout = new QHBoxLayout(m_radiusGroup);
    radiusLayout->setContentsMargins(0, 0, 0, 0);
    radiusLayout->setSpacing(5);
    radiusLayout->addWidget(divider(m_radiusGroup));
    radiusLayout->addWidget(new QLabel(QStringLiteral("Radius"), m_radiusGroup));
    m_radius = new QSlider(Qt::Horizontal, m_radiusGroup);
    // The slider's range and step come from kToolbarRadiusSlider, the same description refresh
    // uses to snap the radius onto it.
    m_radius->setRange(kToolbarRadiusSlider.min, kToolbarRadiusSlider.max);
    m_radius->setSingleStep(kToolbarRadiusSlider.step);
    m_radius->setFixedWidth(64);
    m_radius->setFocusPolicy(Qt::NoFocus);
    m_radius->setAccessibleName(QStringLiteral("Radius"));
    radiusLayout->addWidget(m_radius);
    m_radiusValue = new QLabel(m_radiusGroup);
    m_radiusValue->setObjectName(QStringLiteral("radiusValue"));
    // The label is given at least the width of the text "600", so it does not narrow for shorter
    // values.
    m_radiusValue->setMinimumWidth(
        QFontMetrics(m_radiusValue->font()).horizontalAdvance(QStringLiteral("600")));
    radiusLayout->addWidget(m_radiusValue);
    layout->addWidget(m_radiusGroup);
    // valueChanged fires for user drags and for the setValue in refresh alike; m_refreshing tells
    // them apart. Each step of a drag sends a whole cue.
    connect(m_radius, &QSlider::valueChanged, this, [this](int value) {
        if (m_cue && !m_refreshing)
            send(withToolbarRadius(*m_cue, value));
    });

    layout->addWidget(divider(this));
    m_keyframe = button(QString(), QString());
    m_keyframe->setObjectName(QStringLiteral("keyframeToggle"));
    m_keyframe->setCheckable(true);
    layout->addWidget(m_keyframe);
    // The checked state and label after the click come from keyframeToggleAt in refresh, not from
    // Qt's own toggle.
    connect(m_keyframe, &QPushButton::clicked, this, [this] {
        if (m_cue)
            send(toggledKeyframe(*m_cue, m_timeMs, m_shownBox));
    });

    layout->addWidget(divider(this));
    layout->addWidget(new QLabel(QStringLiteral("Trk"), this));
    // The index i is zero-based while the labels read V1, V2 and so on; withTrackLayer gets i, and
    // refresh checks the button whose i equals trackIndex, so a trackIndex of 1 checks V2.
    for (int i = 0; i < kVideoTrackLayers; ++i) {
        const QString name = QStringLiteral("V%1").arg(i + 1);
        auto *track = button(name, QStringLiteral("Move to Video Track Layer ") + name);
        track->setCheckable(true);
        m_tracks[static_cast<size_t>(i)] = track;
        layout->addWidget(track);
        connect(track, &QPushButton::clicked, this, [this, i] {
            if (m_cue)
                send(withTrackLayer(*m_cue, i));
        });
    }

    layout->addWidget(divider(this));
    m_trackMotion = button(QStringLiteral("Track motion"), QStringLiteral("Track motion"));
    layout->addWidget(m_trackMotion);
    // Track motion passes only the cue's id and goes through no send, so no refresh follows it.
    connect(m_trackMotion, &QPushButton::clicked, this, [this] {
        if (m_cue && m_callbacks.onTrackMotion)
            m_callbacks.onTrackMotion(m_cue->id());
    });
    m_duplicate
        = button(QString(), QStringLiteral("Duplicate Bounding Box (Copy)"), icons::duplicate(kIconColour));
    m_delete = button(QString(), QStringLiteral("Delete Box (Del / Backspace)"),
                      icons::trash(QColor(0xfb, 0x71, 0x85)));
    m_delete->setObjectName(QStringLiteral("deleteBox"));
    m_deselect = button(QString(), QStringLiteral("Deselect Box"), icons::close(kIconColour));
    layout->addWidget(m_duplicate);
    layout->addWidget(m_delete);
    layout->addWidget(m_deselect);
    // The callback gets a copy of the cue; the toolbar stays on the original.
    connect(m_duplicate, &QPushButton::clicked, this, [this] {
        if (m_cue && m_callbacks.onDuplicateCue)
            m_callbacks.onDuplicateCue(model::Cue(*m_cue));
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_cue && m_callbacks.onDeleteCue)
            m_callbacks.onDeleteCue(m_cue->id());
    });
    connect(m_deselect, &QPushButton::clicked, this, [this] {
        // Deselect needs no cue, unlike the other buttons.
        if (m_callbacks.onClose)
            m_callbacks.onClose();
    });
    // Only the duplicate button starts hidden; the track motion button shows until setCallbacks
    // finds no onTrackMotion.
    m_duplicate->hide();
}

void BoxToolbar::setCallbacks(Callbacks callbacks)
{
    m_callbacks = std::move(callbacks);
    // The visibility of both buttons follows whether each optional callback is set, and calling
    // this again updates it.
    m_trackMotion->setVisible(static_cast<bool>(m_callbacks.onTrackMotion));
    m_duplicate->setVisible(static_cast<bool>(m_callbacks.onDuplicateCue));
}

void BoxToolbar::setState(const model::Cue &cue, const model::MaskBox &shownBox,
                          std::optional<double> currentTimeMs)
{
    m_cue = cue;
    m_shownBox = shownBox;
    m_timeMs = currentTimeMs;
    refresh();
}

void BoxToolbar::send(const model::Cue &changed)
{
    // Without onUpdateCue the change is dropped, and the refresh shows m_cue unchanged.
    if (m_callbacks.onUpdateCue)
        m_callbacks.onUpdateCue(changed);
    refresh(); // shows what the owner stored (or the old state, had it refused)
}

void BoxToolbar::refresh()
{
    // With no cue yet, the controls keep whatever they showed.
    if (!m_cue)
        return;
    m_refreshing = true;
    const std::string action = m_cue->action();
    for (size_t i = 0; i < kKinds.size(); ++i)
        m_kinds[i]->setChecked(action == kKinds[i].action);

    // The radius controls show only for the blur kind; hiding them changes the width, which
    // adjustSize at the end takes up.
    m_radiusGroup->setVisible(action == "blur");
    const double radius = toolbarRadius(*m_cue);
    // The 'g' format with 15 digits drops trailing zeros: 12.5 shows as "12.5" and 8 as "8".
    const QString radiusText = QString::number(radius, 'g', 15);
    // The slider holds an integer snapped to its range and step, while the label and tooltip keep
    // the exact radius.
    m_radius->setValue(snapToSlider(kToolbarRadiusSlider, radius));
    m_radius->setToolTip(QStringLiteral("Blur Radius: ") + radiusText + QStringLiteral("px"));
    m_radiusValue->setText(radiusText);

    // removes() being true means the toggle would delete a keyframe at this time, so the button is
    // shown checked with the filled diamond.
    const bool onKeyframe = keyframeToggleAt(*m_cue, m_timeMs).removes();
    m_keyframe->setChecked(onKeyframe);
    m_keyframe->setText(onKeyframe ? QStringLiteral("◆ Keyframe") : QStringLiteral("◇ +Keyframe"));
    const QString keyframeTip = onKeyframe ? QStringLiteral("Remove Keyframe at Current Time")
                                           : QStringLiteral("Add Keyframe at Current Time");
    m_keyframe->setToolTip(keyframeTip);
    m_keyframe->setAccessibleName(keyframeTip);

    for (int i = 0; i < kVideoTrackLayers; ++i)
        m_tracks[static_cast<size_t>(i)]->setChecked(m_cue->trackIndex() == i);
    m_refreshing = false;
    // The kind, keyframe and radius texts change width, so the frame is resized to fit after every
    // refresh.
    adjustSize();
}

void BoxToolbar::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press, together with WA_NoMousePropagation, keeps a press on the frame between
    // the buttons from reaching the widget beneath.
    event->accept();
}

void BoxToolbar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void BoxToolbar::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace veilcast::playback

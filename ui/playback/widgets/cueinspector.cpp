/*
 * Builds the cue inspector panel and keeps its controls in step with one stored cue. Each
 * control's user signal makes a changed copy of m_cue with the helpers from cueedits and hands it
 * to send, which calls onUpdateCue and then refresh. refresh writes m_cue back into every control
 * with m_refreshing set, so the signals that fire on those programmatic changes are not taken as
 * edits. The More Actions menu is a child frame that placeMenu positions and setMenuOpen shows or
 * hides, and the event filter closes it when the pointer leaves. The same filter passes a wheel
 * turned over an unfocused control on to the scroll area. TimeField is the free-text millisecond
 * field used for start and end.
 */
#include "ui/playback/widgets/cueinspector.h"

#include "ui/playback/overlays/cueedits.h"
#include "ui/playback/widgets/editicons.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace veilcast::playback {

namespace {

const QColor kIconColour(0xa1, 0xa1, 0xaa);

// Picks the accent for the header icon; any type other than the three named ones falls back to the
// plain icon grey.
QColor typeColour(const std::string &type)
{
    if (type == "video")
        return QColor(0x38, 0xbd, 0xf8);
    if (type == "audio")
        return QColor(0xf5, 0x9e, 0x0b);
    if (type == "skip")
        return QColor(0xfb, 0x71, 0x85);
    return kIconColour;
}

QString qs(std::string_view text)
{
    // Builds from the view's data pointer and length, so a view that is not null-terminated
    // converts whole.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("caption"));
    return label;
}

// A caption over its control.
QVBoxLayout *section(QLabel *label, QWidget *control)
{
    auto *layout = new QVBoxLayout;
    layout->setSpacing(6);
    layout->addWidget(label);
    if (control)
        layout->addWidget(control);
    // With a null control, only the caption goes in and the caller appends its own row below; the
    // buddy is then null, so the caption has no buddy.
    label->setBuddy(control);
    return layout;
}

QSlider *slider(const SliderRange &range, const QString &name, QWidget *parent)
{
    auto *control = new QSlider(Qt::Horizontal, parent);
    control->setRange(range.min, range.max);
    control->setSingleStep(range.step);
    // A page step is five single steps; with a step of 2, Page Up moves the handle by 10.
    control->setPageStep(range.step * 5);
    control->setAccessibleName(name);
    control->setFocusPolicy(Qt::StrongFocus);
    return control;
}

QString pxText(double value)
{
    // 'g' with 15 significant digits drops trailing zeros, so 8 reads "8px" and 12.5 reads
    // "12.5px".
    return QString::number(value, 'g', 15) + QStringLiteral("px");
}

} // namespace

// A number field that takes any text, as typed text that is no number still counts (as 0), and
// whose arrows step by 100.
class TimeField : public QAbstractSpinBox
{
public:
    explicit TimeField(QWidget *parent)
        : QAbstractSpinBox(parent)
    {
        setFocusPolicy(Qt::StrongFocus); // a wheel over the panel scrolls it, not the time
        // textEdited fires only on keyboard edits, not on setText, so refresh rewriting the text
        // never reaches onEdited.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
            if (onEdited)
                onEdited(text);
        });
    }

    QLineEdit *editor() const { return lineEdit(); }
    std::function<void(const QString &)> onEdited;

    void stepBy(int steps) override
    {
        // Starts from the current text, so an arrow press on text that does not read as a number
        // steps from what typedInteger makes of it; the sum is truncated to a whole number before
        // it is shown.
        const double next = typedInteger(text().toStdString()) + steps * kTimeFieldStepMs;
        lineEdit()->setText(QString::number(static_cast<qint64>(next)));
        // setText does not emit textEdited, so the arrow's new value is passed on here by hand.
        if (onEdited)
            onEdited(lineEdit()->text());
    }

    QValidator::State validate(QString &, int &) const override { return QValidator::Acceptable; }

protected:
    // Both arrows stay enabled whatever the text holds, as there is no range to reach.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

    // The panel's style sheet leaves the arrows dark on dark; they are drawn over the buttons.
    void paintEvent(QPaintEvent *event) override
    {
        QAbstractSpinBox::paintEvent(event);
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xa1, 0xa1, 0xaa));
        // Each arrow is a filled triangle 7 px wide and 3.5 px tall, centred on its button. For
        // the up button d is -1: with a centre at y 10, the base sits at y 11.75 and the tip at y
        // 8.25.
        for (const auto control : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            const QRectF rect = style()->subControlRect(QStyle::CC_SpinBox, &option, control, this);
            const QPointF c = rect.center();
            const double d = control == QStyle::SC_SpinBoxUp ? -1 : 1; // the way the tip points
            painter.drawPolygon(
                QPolygonF({QPointF(c.x() - 3.5, c.y() - d * 1.75), QPointF(c.x() + 3.5, c.y() - d * 1.75),
                           QPointF(c.x(), c.y() + d * 1.75)}));
        }
    }
};

CueInspector::CueInspector(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("cueInspector"));
    setAccessibleName(QStringLiteral("Cue inspector"));
    setFixedWidth(kPanelWidth);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "#cueInspector { background: #0b0b0e; border-left: 1px solid #27272a; }"
        "#inspectorBody { background: transparent; }"
        "QLabel { color: #e4e4e7; background: transparent; }"
        "QLabel[role=\"caption\"] { color: #a1a1aa; font-size: 11px; font-weight: bold; }"
        "#inspectorTitle { font-size: 14px; font-weight: bold; color: #f4f4f5; }"
        "#strengthValue { color: #38bdf8; font-family: monospace; font-weight: bold; }"
        "QComboBox, QLineEdit, QPlainTextEdit, QAbstractSpinBox { background: #18181b; color: #f4f4f5;"
        " border: 1px solid #3f3f46; border-radius: 6px; padding: 5px 7px;"
        " selection-background-color: #0284c7; }"
        "QComboBox:focus, QLineEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus { border-color: "
        "#38bdf8; }"
        "QComboBox QAbstractItemView { background: #18181b; color: #f4f4f5; border: 1px solid #3f3f46;"
        " selection-background-color: #0284c7; }"
        "QPushButton[role=\"severity\"] { background: #18181b; color: #a1a1aa; border: 1px solid #3f3f46;"
        " border-radius: 6px; padding: 5px 0; font-size: 10px; font-weight: bold; }"
        "QPushButton[role=\"severity\"]:checked { background: #0284c7; color: white; border-color: #38bdf8; }"
        "QPushButton[role=\"severity\"]:hover { border-color: #71717a; }"
        "#deleteCue { background: rgba(244, 63, 94, 30); color: #fb7185; border: 1px solid rgba(244, 63, 94, "
        "110);"
        " border-radius: 6px; padding: 7px; font-weight: bold; }"
        "#deleteCue:hover { background: rgba(244, 63, 94, 60); }"
        "QToolButton { background: transparent; border: none; border-radius: 5px; padding: 4px; }"
        "QToolButton:hover { background: #27272a; }"
        "#moreActionsMenu { background: #18181b; border: 1px solid #3f3f46; border-radius: 8px; }"
        "#moreActionsMenu QPushButton { text-align: left; background: transparent; color: #e4e4e7; border: "
        "none;"
        " border-radius: 5px; padding: 6px 10px; }"
        "#moreActionsMenu QPushButton:hover { background: #27272a; }"
        "#moreActionsMenu #menuDelete { color: #fb7185; }"
        "#boxReadout { background: #111114; border: 1px solid #27272a; border-radius: 6px; }"
        "#boxReadout QLabel { font-family: monospace; color: #d4d4d8; }"
        "#boxTip { color: #71717a; font-size: 11px; }"
        "QSlider::groove:horizontal { height: 4px; background: #3f3f46; border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: #0284c7; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: #f4f4f5; width: 12px; margin: -5px 0; border-radius: 6px; }"
        "QScrollArea { background: transparent; border: none; }"));

    // The panel holds only a scroll area; every section goes into body, which the area resizes to
    // its width and scrolls vertically.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("inspectorBody"));
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    // buildHeader must run first: it creates body's layout, which buildFields then fetches and
    // appends to.
    buildHeader(body);
    buildFields(body);
    // The menu is a child of the panel itself, not of body, so it is laid out by nobody and floats
    // above the scrolled fields.
    buildMenu();
    // These controls change the cue on a wheel turn; the filter lets a turn over them scroll the
    // panel unless they have focus.
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_action, m_category, m_start, m_end, m_blurSlider, m_pixelSlider})
        control->installEventFilter(this);
    // Hidden until setCue hands it a cue.
    hide();
}

CueInspector::~CueInspector() = default;

void CueInspector::buildHeader(QWidget *body)
{
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_icon = new QLabel(body);
    m_icon->setFixedSize(18, 18);
    m_title = new QLabel(body);
    m_title->setObjectName(QStringLiteral("inspectorTitle"));
    m_more = new QToolButton(body);
    m_more->setIcon(icons::moreActions(kIconColour));
    m_more->setToolTip(QStringLiteral("More Actions"));
    m_more->setAccessibleName(QStringLiteral("More Actions"));
    m_more->setCursor(Qt::PointingHandCursor);
    m_close = new QToolButton(body);
    m_close->setIcon(icons::close(kIconColour));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_icon);
    header->addWidget(m_title, 1);
    header->addWidget(m_more);
    header->addWidget(m_close);
    layout->addLayout(header);

    // The button toggles, so a second click closes the menu it opened.
    connect(m_more, &QToolButton::clicked, this, [this] { setMenuOpen(!moreActionsOpen()); });
    connect(m_close, &QToolButton::clicked, this, [this] {
        // The menu is closed before onClose runs, so it is not left open while the owner clears
        // the selection.
        setMenuOpen(false);
        if (m_callbacks.onClose)
            m_callbacks.onClose();
    });
}

void CueInspector::buildMenu()
{
    // A panel of its own over the fields rather than a popup window: it closes as soon as the
    // pointer leaves it, and never takes the window's focus.
    m_menu = new QFrame(this);
    m_menu->setObjectName(QStringLiteral("moreActionsMenu"));
    m_menu->setAccessibleName(QStringLiteral("More Actions"));
    m_menu->setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(m_menu);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto entry = [this, layout](const QString &text, const QIcon &icon) {
        auto *button = new QPushButton(icon, text, m_menu);
        button->setAccessibleName(text);
        button->setCursor(Qt::PointingHandCursor);
        // Without focus the entries never take it from the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        return button;
    };
    m_duplicate = entry(QStringLiteral("Duplicate"), icons::duplicate(kIconColour));
    m_trackMotion = entry(QStringLiteral("Track motion"), QIcon());
    m_widenToShot = entry(QStringLiteral("Widen to shot"), QIcon());
    // The text is a placeholder: refresh sets the enable entry's text, icon and accessible name
    // from the cue.
    m_enable = entry(QStringLiteral("Disable"), QIcon());
    m_enable->setIconSize(QSize(16, 16));
    m_deleteEntry = entry(QStringLiteral("Delete"), icons::trash(QColor(0xfb, 0x71, 0x85)));
    m_deleteEntry->setObjectName(QStringLiteral("menuDelete"));
    // Watched only for Leave, which closes the menu; see eventFilter.
    m_menu->installEventFilter(this);
    m_menu->hide();

    connect(m_duplicate, &QPushButton::clicked, this, [this] {
        setMenuOpen(false);
        if (m_cue && m_callbacks.onDuplicateCue)
            m_callbacks.onDuplicateCue(model::Cue(*m_cue));
    });
    connect(m_trackMotion, &QPushButton::clicked, this, [this] {
        setMenuOpen(false);
        if (m_cue && m_callbacks.onTrackMotion)
            m_callbacks.onTrackMotion(m_cue->id());
    });
    connect(m_widenToShot, &QPushButton::clicked, this, [this] {
        setMenuOpen(false);
        if (m_cue && m_callbacks.onWidenToShot)
            m_callbacks.onWidenToShot(m_cue->id());
    });
    connect(m_enable, &QPushButton::clicked, this, [this] {
        setMenuOpen(false);
        if (m_cue)
            send(withEnabledToggled(*m_cue));
    });
    connect(m_deleteEntry, &QPushButton::clicked, this, [this] {
        setMenuOpen(false);
        if (m_cue && m_callbacks.onDeleteCue)
            m_callbacks.onDeleteCue(m_cue->id());
    });
}

void CueInspector::buildFields(QWidget *body)
{
    // The cast relies on buildHeader having given body a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    m_action = new QComboBox(body);
    m_action->setAccessibleName(QStringLiteral("Action Effect"));
    m_action->setFocusPolicy(Qt::StrongFocus);
    layout->addLayout(section(caption(QStringLiteral("Action Effect"), body), m_action));
    // activated fires only on a user's choice, not on setCurrentIndex, so refresh needs no guard
    // here; the index is checked because it is -1 when nothing is chosen.
    connect(m_action, &QComboBox::activated, this, [this](int index) {
        if (m_cue && index >= 0)
            send(withAction(*m_cue, m_action->itemData(index).toString().toStdString()));
    });

    m_category = new QComboBox(body);
    m_category->setAccessibleName(QStringLiteral("Content Category"));
    m_category->setFocusPolicy(Qt::StrongFocus);
    for (const Choice &choice : kCategoryChoices)
        m_category->addItem(qs(choice.label), qs(choice.value));
    layout->addLayout(section(caption(QStringLiteral("Content Category"), body), m_category));
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        if (m_cue && index >= 0)
            send(withCategory(*m_cue, m_category->itemData(index).toString().toStdString()));
    });

    auto *severities = new QHBoxLayout;
    severities->setSpacing(6);
    // Each button is stored by its position in kSeverities, which m_severity holds at most four
    // of; i is captured by value so each button sends its own severity.
    for (size_t i = 0; i < kSeverities.size(); ++i) {
        const QString severity = qs(kSeverities[i]);
        auto *button = new QPushButton(severity.toUpper(), body);
        button->setProperty("role", QStringLiteral("severity"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(QStringLiteral("Severity ") + severity.toUpper());
        severities->addWidget(button);
        m_severity[i] = button;
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (m_cue)
                send(withSeverity(*m_cue, kSeverities[i]));
        });
    }
    auto *severityLayout = section(caption(QStringLiteral("Severity Rating"), body), nullptr);
    severityLayout->addLayout(severities);
    layout->addLayout(severityLayout);

    m_start = new TimeField(body);
    m_start->setAccessibleName(QStringLiteral("Start Time (ms)"));
    m_end = new TimeField(body);
    m_end->setAccessibleName(QStringLiteral("End Time (ms)"));
    auto *times = new QHBoxLayout;
    times->setSpacing(10);
    times->addLayout(section(caption(QStringLiteral("Start Time (ms)"), body), m_start));
    times->addLayout(section(caption(QStringLiteral("End Time (ms)"), body), m_end));
    layout->addLayout(times);
    // Edits go out as typed text, so the edit helpers decide how half-typed input becomes a time.
    m_start->onEdited = [this](const QString &text) {
        if (m_cue && !m_refreshing)
            send(withTypedStart(*m_cue, text.toStdString()));
    };
    m_end->onEdited = [this](const QString &text) {
        if (m_cue && !m_refreshing)
            send(withTypedEnd(*m_cue, text.toStdString()));
    };

    m_label = new QLineEdit(body);
    m_label->setPlaceholderText(QStringLiteral("e.g. Swearing or Violent weapon"));
    m_label->setAccessibleName(QStringLiteral("Label / Description"));
    layout->addLayout(section(caption(QStringLiteral("Label / Description"), body), m_label));
    // textEdited, unlike textChanged, skips refresh's setText, so this needs no m_refreshing
    // check.
    connect(m_label, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_cue)
            send(withLabel(*m_cue, text.toStdString()));
    });

    m_reason = new QPlainTextEdit(body);
    m_reason->setPlaceholderText(
        QStringLiteral("Detailed justification for family viewer or YouTube compliance"));
    m_reason->setAccessibleName(QStringLiteral("Reason / Moderation Note"));
    m_reason->setTabChangesFocus(true);
    m_reason->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int lineHeight = m_reason->fontMetrics().lineSpacing();
    // Two text lines plus 6 px of top and bottom padding, 5 px of top and bottom style padding and
    // 4 px of frame; with a line spacing of 16 this gives 32 + 12 + 10 + 4 = 58 px.
    m_reason->setFixedHeight(2 * lineHeight + 2 * 6 + 2 * 5 + 4); // two lines, padding and frame
    layout->addLayout(section(caption(QStringLiteral("Reason / Moderation Note"), body), m_reason));
    // textChanged also fires on setPlainText, so the m_refreshing check keeps refresh from sending
    // the cue back out.
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
        if (m_cue && !m_refreshing)
            send(withReason(*m_cue, m_reason->toPlainText().toStdString()));
    });

    auto strength
        = [body](const QString &title, QSlider *&control, QLabel *&value, const SliderRange &range) {
              auto *widget = new QWidget(body);
              auto *column = new QVBoxLayout(widget);
              column->setContentsMargins(0, 0, 0, 0);
              column->setSpacing(6);
              auto *row = new QHBoxLayout;
              row->addWidget(caption(title, widget));
              row->addStretch();
              value = new QLabel(widget);
              value->setObjectName(QStringLiteral("strengthValue"));
              row->addWidget(value);
              column->addLayout(row);
              control = slider(range, title, widget);
              column->addWidget(control);
              return widget;
          };
    m_blurSection = strength(QStringLiteral("Blur Strength"), m_blurSlider, m_blurValue, kBlurStrengthSlider);
    m_pixelSection
        = strength(QStringLiteral("Pixel Block Size"), m_pixelSlider, m_pixelValue, kPixelBlockSlider);
    layout->addWidget(m_blurSection);
    layout->addWidget(m_pixelSection);
    // valueChanged also fires on setValue, so only moves made while not refreshing are sent, after
    // snapping to the slider's steps.
    connect(m_blurSlider, &QSlider::valueChanged, this, [this](int value) {
        if (m_cue && !m_refreshing)
            send(withBlurRadius(*m_cue, snapToSlider(kBlurStrengthSlider, value)));
    });
    connect(m_pixelSlider, &QSlider::valueChanged, this, [this](int value) {
        if (m_cue && !m_refreshing)
            send(withPixelBlockSize(*m_cue, snapToSlider(kPixelBlockSlider, value)));
    });

    m_boxSection = new QWidget(body);
    auto *boxColumn = new QVBoxLayout(m_boxSection);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(6);
    boxColumn->addWidget(caption(QStringLiteral("Bounding Box (Normalized):"), m_boxSection));
    auto *readout = new QFrame(m_boxSection);
    readout->setObjectName(QStringLiteral("boxReadout"));
    auto *grid = new QGridLayout(readout);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(12);
    // Lays the four values out two by two: X at row 0 column 0, Y at 0,1, W at 1,0 and H at 1,1.
    for (int i = 0; i < 4; ++i) {
        m_boxValues[static_cast<size_t>(i)] = new QLabel(readout);
        grid->addWidget(m_boxValues[static_cast<size_t>(i)], i / 2, i % 2);
    }
    boxColumn->addWidget(readout);
    auto *tip = new QLabel(
        QStringLiteral("Tip: Click and drag directly on the video frame to reposition or redraw."),
        m_boxSection);
    tip->setObjectName(QStringLiteral("boxTip"));
    tip->setWordWrap(true);
    boxColumn->addWidget(tip);
    layout->addWidget(m_boxSection);

    m_delete = new QPushButton(icons::trash(QColor(0xfb, 0x71, 0x85)), QStringLiteral("Delete Cue"), body);
    m_delete->setObjectName(QStringLiteral("deleteCue"));
    m_delete->setAccessibleName(QStringLiteral("Delete Cue"));
    m_delete->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_delete);
    layout->addStretch();
    // Does what the menu's Delete entry does, but does not touch the menu.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_cue && m_callbacks.onDeleteCue)
            m_callbacks.onDeleteCue(m_cue->id());
    });
}

void CueInspector::setCallbacks(Callbacks callbacks)
{
    m_callbacks = std::move(callbacks);
    // Redraws because whether Track motion and Widen to shot show depends on their callbacks being
    // set.
    refresh();
}

void CueInspector::setCue(std::optional<model::Cue> cue)
{
    // Another cue starts with the menu closed.
    if (!cue || !m_cue || cue->id() != m_cue->id())
        setMenuOpen(false);
    m_cue = std::move(cue);
    refresh();
}

QAbstractSpinBox *CueInspector::startField() const
{
    return m_start;
}

QAbstractSpinBox *CueInspector::endField() const
{
    return m_end;
}

QLineEdit *CueInspector::startEditor() const
{
    return m_start->editor();
}

QLineEdit *CueInspector::endEditor() const
{
    return m_end->editor();
}

void CueInspector::send(const model::Cue &changed)
{
    // With no onUpdateCue set, the change is dropped.
    if (m_callbacks.onUpdateCue)
        m_callbacks.onUpdateCue(changed);
    // refresh shows m_cue, which changes only if the owner calls setCue; an owner that keeps the
    // edit calls it before returning, and otherwise the fields go back to the previous values.
    refresh();
}

void CueInspector::refresh()
{
    // Without a cue the panel hides and every control keeps its last contents.
    setVisible(m_cue.has_value());
    if (!m_cue)
        return;
    const model::Cue &cue = *m_cue;
    const std::string type = cue.type();
    const std::string action = cue.action();
    // Everything from here to the reset is a programmatic change; the slider and reason handlers
    // check this flag so they do not send the cue back.
    m_refreshing = true;

    m_icon->setPixmap(icons::cueType(type, typeColour(type)).pixmap(18, 18));
    m_title->setText(QString::fromStdString(inspectorTitle(cue)));
    m_enable->setText(qs(enableToggleLabel(cue)));
    m_enable->setIcon(icons::eye(kIconColour, cue.enabled()));
    m_enable->setAccessibleName(m_enable->text());
    // Each assistant entry needs both the matching cue type and its callback.
    m_trackMotion->setVisible(type == "video" && m_callbacks.onTrackMotion);
    m_widenToShot->setVisible(type == "skip" && m_callbacks.onWidenToShot);

    // The action list is rebuilt only when the type changes, so refreshing the same cue keeps an
    // open dropdown intact; m_actionsType starts empty, so the first refresh always fills it.
    if (m_actionsType != type) {
        m_actionsType = type;
        m_action->clear();
        for (const Choice &choice : actionChoices(type))
            m_action->addItem(qs(choice.label), qs(choice.value));
    }
    // findData returns -1 for a value not in the list, which leaves the choice blank rather than
    // showing a wrong action.
    m_action->setCurrentIndex(m_action->findData(QString::fromStdString(action)));
    m_category->setCurrentIndex(m_category->findData(QString::fromStdString(cue.category())));
    for (size_t i = 0; i < kSeverities.size(); ++i)
        m_severity[i]->setChecked(cue.severity() == kSeverities[i]);

    auto showTime = [](TimeField *field, double stored) {
        QLineEdit *editor = field->editor();
        const QString shown = QString::fromStdString(shownTimeMs(stored));
        // The field counts as being typed in if either the spin box or its line edit has focus.
        const bool typing = field->hasFocus() || editor->hasFocus();
        // Rewriting would move the cursor and replace what is being typed, so the text stays when
        // it already matches, or when the user is typing and it reads as the stored value.
        if (editor->text() == shown || (typing && typedInteger(editor->text().toStdString()) == stored))
            return;
        editor->setText(shown);
    };
    showTime(m_start, cue.startMs());
    showTime(m_end, cue.endMs());

    const QString label = QString::fromStdString(cue.label().value_or(""));
    // Only a different text is written, so the cursor in a field being typed in stays put.
    if (m_label->text() != label)
        m_label->setText(label);
    const QString reason = QString::fromStdString(cue.reason().value_or(""));
    // setPlainText puts the cursor back at the start, so it is skipped when the text already
    // matches, such as after each keystroke comes back through send.
    if (m_reason->toPlainText() != reason)
        m_reason->setPlainText(reason);

    m_blurSection->setVisible(action == "blur");
    // Both sliders are set even while their sections are hidden, so they are current when the
    // action changes to blur or pixelate.
    m_blurSlider->setValue(snapToSlider(kBlurStrengthSlider, shownBlurStrength(cue)));
    // The readout shows the value itself, not the slider's snapped position.
    m_blurValue->setText(pxText(shownBlurStrength(cue)));
    m_pixelSection->setVisible(action == "pixelate");
    m_pixelSlider->setValue(snapToSlider(kPixelBlockSlider, shownPixelBlock(cue)));
    m_pixelValue->setText(pxText(shownPixelBlock(cue)));

    // The readouts are filled even when hidden, so they never show another cue's box.
    m_boxSection->setVisible(type == "video" && cue.hasBox());
    const model::MaskBox box = cue.box(); // the base box, not the one at the present time
    const std::array<std::pair<const char *, double>, 4> fields{
        {{"X: ", box.x}, {"Y: ", box.y}, {"W: ", box.w}, {"H: ", box.h}}};
    for (size_t i = 0; i < fields.size(); ++i)
        m_boxValues[i]->setText(QString::fromUtf8(fields[i].first)
                                + QString::fromStdString(boxPercent(fields[i].second)));

    m_refreshing = false;
}

bool CueInspector::moreActionsOpen() const
{
    return m_menu->isVisible();
}

void CueInspector::setMenuOpen(bool open)
{
    if (open) {
        placeMenu();
        m_menu->show();
        m_menu->raise();
    } else {
        m_menu->hide();
    }
}

void CueInspector::placeMenu()
{
    m_menu->adjustSize();
    // The button's rectangle in the panel's coordinates, as the menu is the panel's child.
    const QRect button(m_more->mapTo(this, QPoint(0, 0)), m_more->size());
    const int width = std::max(m_menu->sizeHint().width(), 150);
    // The menu's right edge lines up with the button's and its top sits 4 px below it, but never
    // closer than 4 px to the left edge. For a button 30 wide at x 250, right() is 279, so a 150
    // px menu starts at x 130 and ends at 279.
    m_menu->setGeometry(std::max(4, button.right() - width + 1), button.bottom() + 4, width,
                        m_menu->sizeHint().height());
}

void CueInspector::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // An open menu is placed again so it stays under the button after the panel is resized.
    if (moreActionsOpen())
        placeMenu();
}

bool CueInspector::eventFilter(QObject *watched, QEvent *event)
{
    // Leave is not consumed, so the menu still receives it after it is hidden.
    if (watched == m_menu && event->type() == QEvent::Leave)
        setMenuOpen(false);
    // A wheel turned over a value on the way down the panel scrolls the panel; only a control
    // the user is working in takes it, so no cue changes by accident.
    auto *control = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::Wheel && control && control != m_menu && !control->hasFocus()) {
        // Ignored and filtered, the wheel event never reaches the control and passes up to its
        // parents, where the scroll area takes it; a focused control still gets the wheel.
        event->ignore();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace veilcast::playback

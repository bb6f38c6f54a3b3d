/*
 * A push button that opens a frameless pop-up listing one entry per rate in kRates, then a divider
 * and a Fullscreen entry; each click on the button opens or closes the pop-up. popup() builds the
 * pop-up on first use and keeps it in m_popup, so markRate() and isPopupOpen() treat a null
 * m_popup as not yet built. setRate() stores the rate and re-marks the entries once they exist;
 * popup() calls markRate() itself, so a rate set before the first opening is still ticked.
 * Choosing an entry closes the pop-up before calling onPlaybackRateChange or onToggleFullscreen,
 * either of which may be unset.
 */
#include "ui/playback/widgets/speedmenu.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace veilcast::playback {

namespace {

// Dynamic property holding each rate entry's rate; markRate() tells rate entries from the
// Fullscreen button by whether this property is present.
constexpr char kCheckProperty[] = "veilcastRate";

// The pop-up closes as soon as the pointer leaves it.
class SpeedPopup : public QFrame
{
public:
    // Qt::Popup makes the frame a top-level pop-up window that Qt closes when a press lands
    // outside it.
    explicit SpeedPopup(QWidget *parent)
        : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
    {}

protected:
    void leaveEvent(QEvent *) override { close(); }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press on the speed button only closes the pop-up: replayed, it would open it again.
        const QWidget *owner = parentWidget();
        // Qt replays a press that closed a pop-up to the widget under the pointer; the flag blocks
        // that only when the press lands inside the owning SpeedMenu, so its clicked handler
        // cannot reopen the pop-up the same press just closed.
        setAttribute(Qt::WA_NoMouseReplay,
                     owner
                         && owner->rect().contains(owner->mapFromGlobal(event->globalPosition().toPoint())));
        // The base handler is what closes the pop-up on a press outside it.
        QFrame::mousePressEvent(event);
    }
};

} // namespace

SpeedMenu::SpeedMenu(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("speedMenu"));
    setToolTip(QStringLiteral("Playback Speed & Fullscreen"));
    setAccessibleName(toolTip());
    // Tab focus only, so a click leaves keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);

    connect(this, &QPushButton::clicked, this, [this] {
        if (isPopupOpen())
            m_popup->close();
        else
            openPopup();
    });
}

// Made the first time it opens: most sessions never change the speed, and the window's first
// paint should not wait for a menu nobody has asked for.
QFrame *SpeedMenu::popup()
{
    if (m_popup)
        return m_popup;
    // Parented to the button, so it is deleted with it and SpeedPopup's parentWidget() is the
    // button the press test checks.
    m_popup = new SpeedPopup(this);
    m_popup->setObjectName(QStringLiteral("speedPopup"));
    m_popup->setAccessibleName(QStringLiteral("Speed"));
    m_popup->setAttribute(Qt::WA_StyledBackground, true);
    // Rules match the object names set below; the current="true" rule follows the property
    // markRate() sets.
    m_popup->setStyleSheet(QStringLiteral(
        "#speedPopup { background: #18181b; border: 1px solid #3f3f46; }"
        "QLabel#speedCaption { color: #71717a; background: transparent; font-size: 10px; font-weight: bold;"
        " padding: 4px 10px 2px 10px; }"
        "QLabel#rateCheck { color: #f59e0b; background: transparent; }"
        "QPushButton { background: transparent; color: #e4e4e7; border: none; border-radius: 4px;"
        " padding: 4px 10px; text-align: left; min-width: 90px; }"
        "QPushButton:hover { background: #27272a; }"
        "QPushButton[current=\"true\"] { color: #f59e0b; font-weight: bold; }"
        "QFrame#speedDivider { background: #3f3f46; max-height: 1px; min-height: 1px; border: none; }"));
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(1);
    auto *caption = new QLabel(QStringLiteral("Speed"), m_popup);
    caption->setObjectName(QStringLiteral("speedCaption"));
    layout->addWidget(caption);
    for (double rate : kRates) {
        auto *item = new QPushButton(rateText(rate), m_popup);
        item->setObjectName(QStringLiteral("rate ") + rateText(rate));
        item->setProperty(kCheckProperty, rate);
        item->setFocusPolicy(Qt::NoFocus);
        // A layout inside the entry pushes the tick label to its right edge; the label ignores the
        // mouse so clicks on it reach the entry.
        auto *row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 8, 0);
        row->addStretch(1);
        auto *check = new QLabel(QStringLiteral("\u2713"), item);
        check->setObjectName(QStringLiteral("rateCheck"));
        check->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        row->addWidget(check);
        // Reports the choice without changing m_rate; the tick moves only when the owner calls
        // setRate() with the new rate.
        connect(item, &QPushButton::clicked, this, [this, rate] {
            m_popup->close();
            if (onPlaybackRateChange)
                onPlaybackRateChange(rate);
        });
        layout->addWidget(item);
    }
    auto *divider = new QFrame(m_popup);
    divider->setObjectName(QStringLiteral("speedDivider"));
    layout->addWidget(divider);
    auto *fullscreen = new QPushButton(QStringLiteral("Fullscreen"), m_popup);
    fullscreen->setObjectName(QStringLiteral("fullscreen"));
    fullscreen->setFocusPolicy(Qt::NoFocus);
    connect(fullscreen, &QPushButton::clicked, this, [this] {
        m_popup->close();
        if (onToggleFullscreen)
            onToggleFullscreen();
    });
    layout->addWidget(fullscreen);
    markRate();
    return m_popup;
}

QString SpeedMenu::rateText(double rate)
{
    // QString::number uses up to six significant digits, so 0.5 gives "0.5x" and 2 gives "2x".
    return QString::number(rate) + QLatin1Char('x');
}

void SpeedMenu::setRate(double rate)
{
    if (rate == m_rate)
        return;
    m_rate = rate;
    markRate();
}

void SpeedMenu::markRate()
{
    if (!m_popup)
        return;
    for (QPushButton *item : m_popup->findChildren<QPushButton *>()) {
        const QVariant rate = item->property(kCheckProperty);
        if (!rate.isValid())
            continue;
        // Exact comparison, so a rate that is not one of kRates ticks no entry.
        const bool current = rate.toDouble() == m_rate;
        item->setProperty("current", current);
        // Every entry carrying the rate property got a rateCheck label in popup(), so findChild
        // finds one here.
        item->findChild<QLabel *>(QStringLiteral("rateCheck"))->setVisible(current);
        // The style sheet's property selector is not re-evaluated by setProperty alone; unpolish
        // and polish restyle the entry.
        item->style()->unpolish(item);
        item->style()->polish(item);
    }
}

bool SpeedMenu::isPopupOpen() const
{
    return m_popup && m_popup->isVisible();
}

void SpeedMenu::openPopup()
{
    // adjustSize() fits the pop-up to its layout first, since its width and height set the
    // position below.
    popup()->adjustSize();
    // Above the button, its right edge on the button's: the button sits at the bar's right end.
    const QPoint corner = mapToGlobal(QPoint(width(), 0));
    // With the button's top right at global (1040, 500) and a 120 × 200 pop-up, the pop-up goes to
    // (920, 294), leaving a 6 px gap above the button.
    m_popup->move(corner.x() - m_popup->width(), corner.y() - m_popup->height() - 6);
    m_popup->show();
}

} // namespace veilcast::playback

/*
 * Builds a pop-up frame with a tab bar over two stacked pages: a track list whose first row turns
 * subtitles off, and appearance buttons under a caption preview. Clicks go straight to the
 * controller, and the widgets keep no state of their own: refresh rebuilds the track list from the
 * controller's tracks and runs every refresher closure to re-check the buttons against the current
 * style. refresh runs at construction, each time toggle opens the menu, and, queued, whenever the
 * controller reports subtitle or settings changes.
 */
#include "ui/subtitles/widgets/subtitlequickmenu.h"

#include "ui/subtitles/widgets/captionpreview.h"
#include "ui/subtitles/widgets/subtitlestyleeditor.h"
#include "ui/workspace/studiocontroller.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace veilcast::subtitles {

namespace {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

constexpr int kOffRow = 0; // the list's first entry is "Subtitles Off"

} // namespace

// Qt::Popup makes the frame a top-level pop-up that closes when a press lands outside it.
SubtitleQuickMenu::SubtitleQuickMenu(workspace::StudioController &controller, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("subtitleQuickMenu"));
    // The press that closes the menu over the "CC" button must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setAccessibleName(QStringLiteral("Subtitles & Appearance"));
    setFixedWidth(300);
    setStyleSheet(QStringLiteral(
        "#subtitleQuickMenu { background: #18181b; border: 1px solid #3f3f46; border-radius: 10px; }"
        "QLabel { color: #d4d4d8; } QPushButton { background: #27272a; color: #e4e4e7; border: 1px solid "
        "#3f3f46;"
        " border-radius: 6px; padding: 4px 8px; } QPushButton:checked { background: #1d4ed8; color: white; }"
        "QPushButton:focus { border-color: #60a5fa; }"
        "QListWidget { background: #09090b; color: #e4e4e7; border: 1px solid #27272a; border-radius: 6px; }"
        "QTabBar::tab { background: transparent; color: #a1a1aa; padding: 5px 10px; }"
        "QTabBar::tab:selected { color: white; border-bottom: 2px solid #3b82f6; }"));

    auto *column = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Subtitles & Appearance"), this);
    title->setStyleSheet(QStringLiteral("font-weight: 700; color: white;"));
    header->addWidget(title, 1);
    auto *close = new QPushButton(QStringLiteral("✕"), this);
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    header->addWidget(close);
    column->addLayout(header);

    m_tabs = new QTabBar(this);
    m_tabs->addTab(QStringLiteral("Subtitles"));
    m_tabs->addTab(QStringLiteral("Appearance"));
    column->addWidget(m_tabs);
    m_pages = new QStackedWidget(this);
    // The tab bar only picks the page; pages are added in the same order as the tabs, so index 0
    // is the track list and 1 the appearance page.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_pages);

    auto *tracksPage = new QWidget(m_pages);
    auto *tracksColumn = new QVBoxLayout(tracksPage);
    tracksColumn->setContentsMargins(0, 0, 0, 0);
    auto *tracksHeader = new QHBoxLayout;
    tracksHeader->addWidget(new QLabel(QStringLiteral("Available Tracks"), tracksPage), 1);
    m_loaded = new QLabel(tracksPage);
    tracksHeader->addWidget(m_loaded);
    tracksColumn->addLayout(tracksHeader);
    m_tracks = new QListWidget(tracksPage);
    m_tracks->setAccessibleName(QStringLiteral("Available Tracks"));
    m_tracks->setMaximumHeight(170);
    connect(m_tracks, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // List row 0 is the off entry and row n is track n−1; for example, row 2 selects
        // tracks[1]. A row past the end of the tracks is ignored.
        const int row = m_tracks->row(item);
        const auto &tracks = m_controller.subtitleTracks().tracks;
        if (row == kOffRow)
            m_controller.onSelectSubtitleTrack(std::nullopt);
        else if (row - 1 < static_cast<int>(tracks.size()))
            m_controller.onSelectSubtitleTrack(tracks[static_cast<std::size_t>(row - 1)].id);
    });
    // Forwarding itemClicked to the itemActivated signal makes a single click choose a track, as
    // Enter or a double click does.
    connect(m_tracks, &QListWidget::itemClicked, m_tracks, &QListWidget::itemActivated);
    tracksColumn->addWidget(m_tracks);
    auto *add = new QPushButton(QStringLiteral("Load / Add Subtitle Track..."), tracksPage);
    connect(add, &QPushButton::clicked, this, &SubtitleQuickMenu::openAdvanced);
    tracksColumn->addWidget(add);
    m_pages->addWidget(tracksPage);

    auto *lookPage = new QWidget(m_pages);
    auto *look = new QVBoxLayout(lookPage);
    look->setContentsMargins(0, 0, 0, 0);
    m_preview = new CaptionPreview(QStringLiteral("The quick brown fox jumps..."), 84, lookPage);
    look->addWidget(m_preview);
    // Builds one labelled row of checkable buttons for the style text field named by the member
    // pointer, and registers a refresher that lights the button whose value equals that field.
    // With round set, each button becomes a swatch filled with its own value as a colour.
    auto choiceRow = [this, lookPage, look](const QString &caption, const std::vector<StyleChoice> &choices,
                                            std::string playback::SubtitleStyle::*field, bool round) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(caption, lookPage);
        label->setFixedWidth(60);
        row->addWidget(label);
        std::vector<std::pair<QAbstractButton *, std::string>> buttons;
        for (const StyleChoice &choice : choices) {
            auto *button = new QPushButton(choice.text, lookPage);
            button->setCheckable(true);
            button->setToolTip(choice.tooltip);
            // Swatches have no text, so their accessible name falls back to the tooltip.
            button->setAccessibleName(choice.text.isEmpty() ? choice.tooltip : choice.text);
            if (round)
                button->setStyleSheet(
                    QStringLiteral("QPushButton { background: %1; border-radius: 10px; min-width: 20px;"
                                   " max-width: 20px; min-height: 20px; max-height: 20px; padding: 0; }"
                                   " QPushButton:checked { border: 3px solid #3b82f6; }")
                        .arg(qs(choice.value)));
            const std::string value = choice.value;
            connect(button, &QPushButton::clicked, this, [this, field, value] {
                m_controller.onUpdateSubtitleStyle(stylePatch(field, value));
                // Refreshing right away re-checks the buttons from the style, undoing the toggle a
                // checkable button does on its own click, so clicking the lit choice leaves it
                // lit.
                refresh();
            });
            row->addWidget(button);
            buttons.emplace_back(button, value);
        }
        row->addStretch();
        look->addLayout(row);
        // The button list is captured by value, so each refresher keeps its own row after the
        // lambda returns.
        m_refreshers.push_back(
            [this, buttons, field] { lightChoices(buttons, m_controller.settings().subtitleStyle.*field); });
    };
    choiceRow(QStringLiteral("Size"),
              {{QStringLiteral("S"), "small", {}},
               {QStringLiteral("M"), "medium", {}},
               {QStringLiteral("L"), "large", {}},
               {QStringLiteral("XL"), "xlarge", {}}},
              &playback::SubtitleStyle::fontSize, false);
    choiceRow(QStringLiteral("Position"),
              {{QStringLiteral("Bottom"), "bottom", {}}, {QStringLiteral("Top"), "top", {}}},
              &playback::SubtitleStyle::position, false);
    choiceRow(QStringLiteral("Color"),
              {{QString(), "#ffffff", QStringLiteral("White")},
               {QString(), "#fef08a", QStringLiteral("Yellow")},
               {QString(), "#67e8f9", QStringLiteral("Cyan")},
               {QString(), "#86efac", QStringLiteral("Green")},
               {QString(), "#f59e0b", QStringLiteral("Gold")}},
              &playback::SubtitleStyle::textColor, true);
    auto *toggles = new QHBoxLayout;
    auto *bold = new QPushButton(QStringLiteral("Bold Text"), lookPage);
    auto *shadow = new QPushButton(QStringLiteral("Outline Shadow"), lookPage);
    for (QPushButton *toggle : {bold, shadow}) {
        toggle->setCheckable(true);
        toggles->addWidget(toggle);
    }
    connect(bold, &QPushButton::clicked, this, [this] {
        // Each toggle sends the opposite of the current setting rather than the button's own
        // state; the check mark itself is set from the settings by the refresher at the next
        // refresh.
        m_controller.onUpdateSubtitleStyle({.bold = !m_controller.settings().subtitleStyle.bold});
    });
    connect(shadow, &QPushButton::clicked, this, [this] {
        m_controller.onUpdateSubtitleStyle({.shadow = !m_controller.settings().subtitleStyle.shadow});
    });
    m_refreshers.push_back([this, bold, shadow] {
        bold->setChecked(m_controller.settings().subtitleStyle.bold);
        shadow->setChecked(m_controller.settings().subtitleStyle.shadow);
    });
    look->addLayout(toggles);
    m_pages->addWidget(lookPage);

    auto *advanced
        = new QPushButton(QStringLiteral("Sync && Advanced Settings..."), this); // "&&": no mnemonic
    // Only the button text is parsed for mnemonics, so the accessible name uses a single
    // ampersand.
    advanced->setAccessibleName(QStringLiteral("Sync & Advanced Settings..."));
    connect(advanced, &QPushButton::clicked, this, &SubtitleQuickMenu::openAdvanced);
    column->addWidget(advanced);

    // Queued: a choice in the list changes the tracks, and the list is rebuilt after its own signal.
    connect(&controller, &workspace::StudioController::subtitlesChanged, this, &SubtitleQuickMenu::refresh,
            Qt::QueuedConnection);
    connect(&controller, &workspace::StudioController::settingsChanged, this, &SubtitleQuickMenu::refresh,
            Qt::QueuedConnection);
    refresh();
}

void SubtitleQuickMenu::toggle(QWidget *anchor)
{
    if (isVisible()) {
        hide();
        return;
    }
    // Rebuilt before sizing so the menu's size fits the current number of tracks.
    refresh();
    adjustSize();
    // Centres the menu over the anchor with its bottom 8 pixels above it; for example, a 300-pixel
    // menu over an 80-pixel anchor gets an x offset of 40 − 150 = −110. Without an anchor the last
    // position is kept.
    QPoint at
        = anchor ? anchor->mapToGlobal(QPoint(anchor->width() / 2 - width() / 2, -height() - 8)) : pos();
    if (QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // The upper bound is held at least at the lower one, as std::clamp requires, so a menu
        // larger than the screen sticks to the top left corner. Example: room from 0 to 1919 with
        // width 300 caps x at 1619.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    // Focus moves to the track list only when it is the open page, so arrow keys and Enter work at
    // once.
    if (m_tabs->currentIndex() == 0)
        m_tracks->setFocus();
}

void SubtitleQuickMenu::openAdvanced()
{
    hide();
    if (onOpenAdvanced)
        onOpenAdvanced();
}

void SubtitleQuickMenu::refresh()
{
    const subtitles::SubtitleTracks &tracks = m_controller.subtitleTracks();
    const std::size_t count = tracks.tracks.size();
    m_tabs->setTabText(0,
                       count > 0 ? QStringLiteral("Subtitles %1").arg(count) : QStringLiteral("Subtitles"));
    m_loaded->setText(QStringLiteral("%1 loaded").arg(count));
    // Clearing deletes the old items; the list is rebuilt in full, so the current item comes from
    // the active track each time.
    m_tracks->clear();
    const SubtitleTrack *active = tracks.activeTrack();
    auto entry = [this](const QString &text, bool checked) {
        auto *item = new QListWidgetItem((checked ? QStringLiteral("✓  ") : QStringLiteral("    ")) + text,
                                         m_tracks);
        item->setData(Qt::AccessibleTextRole, text + (checked ? QStringLiteral(", chosen") : QString()));
        // The chosen entry gets a check mark in its text and ", chosen" in its accessible text,
        // and becomes the current item so keyboard focus starts on it.
        if (checked)
            m_tracks->setCurrentItem(item);
    };
    // Off is the chosen entry exactly when no track is active.
    entry(QStringLiteral("Subtitles Off"), !active);
    for (const SubtitleTrack &track : tracks.tracks)
        entry(QStringLiteral("%1 (%2)").arg(qs(track.label)).arg(track.cues.size()), active == &track);
    m_preview->setCaptionStyle(m_controller.settings().subtitleStyle);
    for (const auto &refresher : m_refreshers)
        refresher();
}

} // namespace veilcast::subtitles

/*
 * A popup search list over a set of command rows. setRows stores the full list; refilter narrows
 * it with filterPalette on the query text into m_shown, rebuilds the row widgets and clamps the
 * selection. m_selected is the one selection index shared by the keyboard filter, mouse hover and
 * runRow. The list never takes focus, so the query field receives every key, and the filter on it
 * turns arrows, Enter and Escape into palette moves. Running a row closes the dialog first, then
 * calls onRun with a copy of the row.
 */
#include "ui/workspace/widgets/commandpalette.h"

#include "ui/workspace/widgets/popupplacement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace veilcast::workspace {

namespace {

// Builds the visual for one row: a fixed-width icon, the title with an optional subtitle, and the
// uppercased category at the right. The widget is transparent to the mouse, so hover and clicks
// reach the list item beneath and drive itemEntered and itemClicked.
QWidget *rowWidget(const PaletteCommand &row)
{
    auto *widget = new QWidget;
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *line = new QHBoxLayout(widget);
    line->setContentsMargins(10, 6, 10, 6);
    auto *icon = new QLabel(QString::fromStdString(row.icon));
    icon->setFixedWidth(24);
    icon->setStyleSheet(QStringLiteral("font-size: 15px; color: #a1a1aa;"));
    line->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *title = new QLabel(QString::fromStdString(row.title));
    title->setStyleSheet(QStringLiteral("color: #f4f4f5; font-weight: 600;"));
    texts->addWidget(title);
    // An empty subtitle gets no label at all, so one-line rows stay shorter than two-line ones.
    if (!row.subtitle.empty()) {
        auto *subtitle = new QLabel(QString::fromStdString(row.subtitle));
        subtitle->setStyleSheet(QStringLiteral("color: #a1a1aa; font-size: 11px;"));
        texts->addWidget(subtitle);
    }
    line->addLayout(texts, 1);
    auto *category = new QLabel(QString::fromStdString(row.category).toUpper());
    category->setStyleSheet(QStringLiteral("color: #71717a; font-size: 10px; letter-spacing: 1px;"));
    line->addWidget(category);
    return widget;
}

} // namespace

// Qt::Popup is what closes the dialog on a click outside it.
CommandPalette::CommandPalette(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("commandPalette"));
    setStyleSheet(QStringLiteral(
        "#commandPalette { background: #18181b; border: 1px solid #3f3f46; border-radius: 10px; }"
        "QLineEdit { background: transparent; color: #f4f4f5; border: none; font-size: 15px; padding: 6px; }"
        "QListWidget { background: transparent; border: none; outline: none; }"
        "QListWidget::item { border-radius: 6px; }"
        "QListWidget::item:selected { background: #1e3a8a; }"
        "QLabel#paletteHint { color: #a1a1aa; border: 1px solid #3f3f46; border-radius: 4px; padding: 1px "
        "5px;"
        " font-size: 10px; }"
        "QLabel#paletteFooter { color: #71717a; font-size: 10px; }"
        "QLabel#paletteEmpty { color: #a1a1aa; padding: 24px; }"));
    resize(640, 440);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);

    auto *search = new QHBoxLayout;
    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("paletteQuery"));
    m_query->setPlaceholderText(QStringLiteral("Type a command, search cues, or jump to timestamp..."));
    // eventFilter takes this field's navigation keys; every other key types normally.
    m_query->installEventFilter(this);
    search->addWidget(m_query, 1);
    auto *hint = new QLabel(QStringLiteral("ESC"), this);
    hint->setObjectName(QStringLiteral("paletteHint"));
    search->addWidget(hint);
    column->addLayout(search);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("paletteList"));
    // Without focus, the list cannot take the arrow keys from the query field.
    m_list->setFocusPolicy(Qt::NoFocus);
    // Needed so itemEntered fires on plain hover, with no button held.
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    column->addWidget(m_list, 1);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("paletteEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->hide();
    column->addWidget(m_empty, 1);

    auto *footer = new QHBoxLayout;
    for (const char *text : {"\u2191\u2193 Navigate", "\u21B5 Select"}) {
        auto *label = new QLabel(QString::fromUtf8(text), this);
        label->setObjectName(QStringLiteral("paletteFooter"));
        footer->addWidget(label);
    }
    footer->addStretch(1);
    auto *brand = new QLabel(QStringLiteral("Veilcast Command Center"), this);
    brand->setObjectName(QStringLiteral("paletteFooter"));
    footer->addWidget(brand);
    column->addLayout(footer);

    connect(m_query, &QLineEdit::textChanged, this, [this] {
        m_selected = 0; // typing starts again from the first row
        refilter();
    });
    connect(m_list, &QListWidget::itemEntered, this,
            [this](QListWidgetItem *item) { select(m_list->row(item)); });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { runRow(m_list->row(item)); });
}

void CommandPalette::setRows(std::vector<PaletteCommand> rows)
{
    m_rows = std::move(rows);
    refilter();
}

QString CommandPalette::query() const
{
    return m_query->text();
}

void CommandPalette::setQuery(const QString &text)
{
    m_query->setText(text);
}

void CommandPalette::showEvent(QShowEvent *event)
{
    // Every opening starts afresh: no query, the first row, the keys in the field.
    m_query->clear();
    m_selected = 0;
    refilter();
    placeOverWindow(*this, parentWidget(), 0.18);
    QDialog::showEvent(event);
    // Set after the base showEvent, so the field gets the focus once the popup is actually up.
    m_query->setFocus(Qt::PopupFocusReason);
}

void CommandPalette::refilter()
{
    // m_shown is recomputed from the full m_rows each time, so both narrowing and widening the
    // query start from the same source.
    m_shown = filterPalette(m_rows, m_query->text().toStdString());
    m_list->clear();
    for (const PaletteCommand &row : m_shown) {
        auto *item = new QListWidgetItem(m_list);
        QWidget *widget = rowWidget(row);
        // The item takes its height from the row widget, so rows with a subtitle get taller items.
        item->setSizeHint(widget->sizeHint());
        m_list->setItemWidget(item, widget);
    }
    const bool none = m_shown.empty();
    m_list->setVisible(!none);
    m_empty->setVisible(none);
    if (none)
        m_empty->setText(QString::fromStdString(paletteEmptyText(m_query->text().toStdString())));
    // Keeps the old selection but clamps it to the new range. With 5 rows shown and m_selected 7,
    // this selects 4. With none shown the max gives 0, and select stores 0 without touching the
    // empty list.
    select(std::min<int>(m_selected, std::max<int>(0, static_cast<int>(m_shown.size()) - 1)));
}

void CommandPalette::select(int index)
{
    m_selected = index;
    // An out-of-range index is still stored, but the list's current row is left as it was.
    if (index >= 0 && index < m_list->count()) {
        m_list->setCurrentRow(index);
        m_list->scrollToItem(m_list->item(index));
    }
}

void CommandPalette::runRow(int index)
{
    if (index < 0 || index >= static_cast<int>(m_shown.size()))
        return;
    // A copy, so the row stays valid even if onRun replaces the rows through setRows.
    const PaletteCommand row = m_shown[static_cast<std::size_t>(index)];
    // The action may open another dialog: this one is gone first.
    accept();
    if (onRun)
        onRun(row);
}

void CommandPalette::runSelected()
{
    runRow(m_selected);
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_query && event->type() == QEvent::KeyPress) {
        const int count = static_cast<int>(m_shown.size());
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Down:
            select(stepPaletteSelection(m_selected, count, 1));
            // Consumed, so the line edit does not also move its cursor.
            return true;
        case Qt::Key_Up:
            select(stepPaletteSelection(m_selected, count, -1));
            return true;
        // Return and keypad Enter both run the selected row. With no rows shown, runRow's bounds
        // check makes this do nothing.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            runSelected();
            return true;
        case Qt::Key_Escape:
            // Escape rejects, just as a click outside the popup does.
            reject();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace veilcast::workspace

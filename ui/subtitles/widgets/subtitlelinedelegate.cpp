/*
 * Draws and handles one row of the subtitle line list: its number, a clickable time range, the
 * duration, the text and a delete cross. The three static rect helpers fix where each part sits,
 * and paint, editorEvent and updateEditorGeometry all use them, so drawing, hit-testing and the
 * inline editor line up. Clicks go out through the onSeek, onDelete, onSelect and onEditText
 * callbacks. Text edits reach the model through a QLineEdit that commits on every keystroke.
 */
#include "ui/subtitles/widgets/subtitlelinedelegate.h"

#include "ui/subtitles/core/syncedits.h"
#include "ui/subtitles/core/timecode.h"
#include "ui/subtitles/widgets/subtitlelinemodel.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace veilcast::subtitles {

namespace {

// Column widths in pixels, left to right. The text column takes whatever space is left between the
// duration and the delete cross.
constexpr int kNumberWidth = 44;
constexpr int kTimesWidth = 214;
constexpr int kDurationWidth = 112;
constexpr int kDeleteWidth = 30;

} // namespace

QRect SubtitleLineDelegate::timesRect(const QRect &row)
{
    return {row.left() + kNumberWidth, row.top() + 5, kTimesWidth, row.height() - 10};
}

QRect SubtitleLineDelegate::deleteRect(const QRect &row)
{
    return {row.right() - kDeleteWidth - 4, row.top() + 5, kDeleteWidth, row.height() - 10};
}

// Example: a row from x 0 to 799 puts the delete cross at 765, the text at 370, and the text width
// at 765 - 6 - 370 = 389.
QRect SubtitleLineDelegate::textRect(const QRect &row)
{
    const int left = row.left() + kNumberWidth + kTimesWidth + kDurationWidth;
    return {left, row.top() + 4, deleteRect(row).left() - 6 - left, row.height() - 8};
}

// The width leaves 200 pixels for the text. The height is the fixed row height for every option
// and index.
QSize SubtitleLineDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {kNumberWidth + kTimesWidth + kDurationWidth + 200 + kDeleteWidth, kRowHeight};
}

void SubtitleLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const QRect row = option.rect;
    const bool selected = index.data(SubtitleLineModel::SelectedRole).toBool();
    const double start = index.data(SubtitleLineModel::StartRole).toDouble();
    const double end = index.data(SubtitleLineModel::EndRole).toDouble();
    painter->save();
    // Selected rows get a translucent blue tint and a 3-pixel bar at the left. Other rows
    // alternate between two dark shades by row parity.
    painter->fillRect(row, selected ? QColor(37, 99, 235, 60)
                                    : (index.row() % 2 ? QColor(24, 24, 27) : QColor(18, 18, 21)));
    if (selected)
        painter->fillRect(QRect(row.left(), row.top(), 3, row.height()), QColor(59, 130, 246));
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QColor(96, 165, 250));
        // Shrunk by one pixel so the right and bottom edges fall inside the row.
        painter->drawRect(row.adjusted(0, 0, -1, -1));
    }

    painter->setPen(QColor(113, 113, 122));
    painter->drawText(QRect(row.left() + 6, row.top(), kNumberWidth - 10, row.height()),
                      Qt::AlignVCenter | Qt::AlignRight, QString::number(index.row() + 1));

    const QRect times = timesRect(row);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(63, 63, 70));
    painter->setBrush(QColor(39, 39, 42));
    painter->drawRoundedRect(times, 4, 4);
    QFont mono = option.font;
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    painter->setFont(mono);
    painter->setPen(QColor(147, 197, 253));
    painter->drawText(times, Qt::AlignCenter,
                      QString::fromStdString(formatSrtTime(start)) + QStringLiteral(" → ")
                          + QString::fromStdString(formatSrtTime(end)));
    painter->setFont(option.font);
    painter->setPen(QColor(161, 161, 170));
    painter->drawText(QRect(times.right() + 8, row.top(), kDurationWidth - 8, row.height()), Qt::AlignVCenter,
                      QStringLiteral("Duration: %1s").arg(QString::fromStdString(secondsText(end - start))));

    const QRect text = textRect(row);
    painter->setPen(QColor(63, 63, 70));
    painter->setBrush(QColor(9, 9, 11));
    painter->drawRoundedRect(text, 4, 4);
    painter->setPen(QColor(228, 228, 231));
    const QString line = index.data(Qt::DisplayRole).toString();
    // Line breaks become spaces so the text shows on one line. It is elided to the box width less
    // the 8-pixel padding on each side.
    painter->drawText(
        text.adjusted(8, 0, -8, 0), Qt::AlignVCenter,
        option.fontMetrics.elidedText(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                      Qt::ElideRight, text.width() - 16));

    const QRect remove = deleteRect(row);
    painter->setPen(QColor(248, 113, 113));
    painter->drawText(remove, Qt::AlignCenter, QStringLiteral("✕"));
    painter->restore();
}

bool SubtitleLineDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Only a left-button release acts, and it is consumed wherever it lands. Presses and other
    // events go to the base class. A click in the text box both selects the row and asks for
    // editing, while a click on the number or duration only selects it.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPoint at = mouse->position().toPoint();
        const int row = index.row();
        if (timesRect(option.rect).contains(at)) {
            if (onSeek)
                onSeek(row);
        } else if (deleteRect(option.rect).contains(at)) {
            if (onDelete)
                onDelete(row);
        } else if (textRect(option.rect).contains(at)) {
            if (onSelect)
                onSelect(row);
            if (onEditText)
                onEditText(row);
        } else if (onSelect) {
            onSelect(row);
        }
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget *SubtitleLineDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setAccessibleName(QStringLiteral("Line %1 text").arg(index.row() + 1));
    editor->setStyleSheet(
        QStringLiteral("QLineEdit { background: #09090b; color: #fafafa; border: 1px solid #3b82f6;"
                       " border-radius: 4px; padding: 0 7px; }"));
    // Every change replaces the line at once, not only when the field is left.
    connect(editor, &QLineEdit::textEdited, this,
            [this, editor] { Q_EMIT const_cast<SubtitleLineDelegate *>(this)->commitData(editor); });
    return editor;
}

void SubtitleLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = static_cast<QLineEdit *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // Skipping an unchanged text leaves the cursor where the user put it, since setText moves it
    // to the end.
    if (line->text() != text)
        line->setText(text);
}

void SubtitleLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

void SubtitleLineDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    editor->setGeometry(textRect(option.rect));
}

} // namespace veilcast::subtitles

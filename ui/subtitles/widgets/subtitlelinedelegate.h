#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace veilcast::subtitles {

// Draws a line's row: its number among the shown rows, the times (a button that seeks), the
// duration, the text (edited in place) and a delete button. The buttons are drawn, not widgets,
// so a list of any length stays light.
class SubtitleLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 34;

    using QStyledItemDelegate::QStyledItemDelegate;

    std::function<void(int row)> onSeek;
    std::function<void(int row)> onDelete;
    std::function<void(int row)> onSelect;
    std::function<void(int row)> onEditText;

    // Where each part of a row lies.
    static QRect timesRect(const QRect &row);
    static QRect deleteRect(const QRect &row);
    static QRect textRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

} // namespace veilcast::subtitles

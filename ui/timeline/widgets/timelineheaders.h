#pragma once

#include "ui/timeline/widgets/timelinemodel.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace veilcast::timeline {

class RowHeader;

// The header column: the Simple / Pro switch with its count on top, then one header per row with
// its badge, title, counts and switches, aligned with the lanes and following their vertical
// scroll. Only the rows in view have header widgets, so a pro mode of thousands of layers stays
// light.
class TimelineHeaders : public QWidget
{
    Q_OBJECT

public:
    TimelineHeaders(const TimelineModel &model, const TimelineActions &actions, QWidget *parent = nullptr);

    // The rows, the switches or the scroll changed.
    void modelChanged();

    std::function<void(bool pro)> onSetProMode;
    std::function<void(const std::string &kind)> onAddCue;
    std::function<void(int scrollTop)> onScrollTop;

    // The header widget showing row `row`, when it is in view.
    RowHeader *headerOf(int row) const;
    QToolButton *simpleButton() const { return m_simple; }
    QToolButton *proButton() const { return m_pro; }
    QString countText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void placeRows();

    const TimelineModel &m_model;
    const TimelineActions &m_actions;
    QToolButton *m_simple = nullptr;
    QToolButton *m_pro = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_rowsArea = nullptr;
    std::vector<RowHeader *> m_pool; // owned through the widget tree
    std::vector<int> m_shownRows;    // per pool entry, the row it shows or -1
};

// One row's header. Its switches act on their own row only.
class RowHeader : public QWidget
{
    Q_OBJECT

public:
    RowHeader(const TimelineActions &actions, QWidget *parent);

    void setRow(const TimelineRow &row, const TimelineModel &model);
    std::function<void(const std::string &kind)> onAddCue;

    QToolButton *button(RowSwitch which) const;
    QString titleText() const;
    QString badgeText() const;

private:
    const TimelineActions &m_actions;
    std::string m_key;
    int m_switchState = -1; // what the switch icons show: hidden 1, bypassed 2, locked 4
    QLabel *m_badge = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_keyframes = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_visibility = nullptr;
    QToolButton *m_bypass = nullptr;
    QToolButton *m_lock = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_placeholder = nullptr;
};

} // namespace veilcast::timeline

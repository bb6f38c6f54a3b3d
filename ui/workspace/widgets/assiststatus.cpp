/*
 * Shows the controller's background assistant activity as one row: a label, a progress bar and a
 * Stop button. The constructor builds the row once and subscribes to assistActivityChanged.
 * refresh then reads the controller's current activity and rewrites every text, so the widget
 * keeps no state of its own beyond its child pointers.
 */
#include "ui/workspace/widgets/assiststatus.h"

#include "ui/workspace/studiocontroller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace veilcast::workspace {

AssistStatus::AssistStatus(StudioController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("assistStatus"));
    setStyleSheet(QStringLiteral("#assistLabel { color: #93c5fd; font-size: 11px; }"
                                 "#assistProgress { background: #18181b; border: 1px solid #27272a; "
                                 "border-radius: 3px; max-height: 6px; }"
                                 "#assistProgress::chunk { background: #3b82f6; border-radius: 3px; }"
                                 "#assistStop { color: #fca5a5; font-size: 11px; padding: 0 6px; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(6);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("assistLabel"));
    row->addWidget(m_label);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("assistProgress"));
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(80);
    row->addWidget(m_bar);
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("assistStop"));
    m_stop->setFocusPolicy(Qt::NoFocus);
    m_stop->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_stop);
    // The click goes straight to the controller. The widget hides only when a later refresh sees
    // an empty label.
    connect(m_stop, &QPushButton::clicked, &m_controller, &StudioController::onStopAssist);
    connect(&m_controller, &StudioController::assistActivityChanged, this, &AssistStatus::refresh);
    // Runs once here so the first state is right before any signal arrives; with no activity, that
    // state is hidden.
    refresh();
}

void AssistStatus::refresh()
{
    const StudioController::AssistActivity activity = m_controller.assistActivity();
    setVisible(!activity.label.empty());
    if (activity.label.empty())
        return;
    // done is a fraction: 0.427 becomes lround(42.7) = 43, which both the label ("… 43%") and the
    // 0–100 bar use.
    const int percent = static_cast<int>(std::lround(activity.done * 100));
    const QString label = QString::fromStdString(activity.label);
    m_label->setText(QStringLiteral("%1 %2%").arg(label).arg(percent));
    m_bar->setValue(percent);
    m_bar->setAccessibleName(label);
    // The tooltip and accessible name follow the label, lowercased: a label "Transcribing" gives
    // "Stop transcribing".
    m_stop->setToolTip(QStringLiteral("Stop %1").arg(label.toLower()));
    m_stop->setAccessibleName(m_stop->toolTip());
}

} // namespace veilcast::workspace

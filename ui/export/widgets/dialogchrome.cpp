/*
 * Builds the header row shared by the export dialogs, and a short-lived button caption.
 * dialogHeader returns a layout that the caller must insert into a layout of the dialog. Its
 * labels and close button are parented to the dialog, so the dialog owns them. flashButtonText
 * swaps a button's text and restores it later through a timer tied to the button.
 */
#include "ui/export/widgets/dialogchrome.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace veilcast::exporters {

QHBoxLayout *dialogHeader(QDialog &dialog, const QString &title, const QString &subtitle,
                          const QString &badge, const QString &closeToolTip)
{
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    auto *heading = new QLabel(title, &dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    titleRow->addWidget(heading);
    if (!badge.isEmpty()) {
        auto *mark = new QLabel(badge, &dialog);
        mark->setObjectName(QStringLiteral("dialogBadge"));
        titleRow->addWidget(mark);
    }
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    auto *under = new QLabel(subtitle, &dialog);
    under->setObjectName(QStringLiteral("dialogSubtitle"));
    titles->addWidget(under);
    header->addLayout(titles, 1);
    auto *close = new QToolButton(&dialog);
    close->setObjectName(QStringLiteral("dialogClose"));
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(closeToolTip);
    // The close button rejects, so it ends the dialog with the same result as the footers' Close
    // buttons, and no callback runs.
    QObject::connect(close, &QToolButton::clicked, &dialog, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    return header;
}

void flashButtonText(QAbstractButton *button, const QString &text, const QString &normal)
{
    button->setText(text);
    QPointer<QAbstractButton> guarded = button;
    // The button is the timer's context, so the timer does not fire if the button is destroyed
    // first; the QPointer also makes that case a null test. Each call starts its own timer, so
    // after a second press within 2000 ms, the first press's timer restores the caption early.
    QTimer::singleShot(2000, button, [guarded, normal] {
        if (guarded)
            guarded->setText(normal);
    });
}

} // namespace veilcast::exporters

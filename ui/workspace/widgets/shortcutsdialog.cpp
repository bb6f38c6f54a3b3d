/*
 * Builds the keyboard-shortcut reference as a frameless pop-up dialog. It has a header, a
 * two-column grid with one panel per group of the shortcut sheet, and a footer with a tip and a
 * "Got it" button. The dialog is sized once in the constructor, and each time it is shown it is
 * placed centred over its parent's window before Qt's own show handling runs.
 */
#include "ui/workspace/widgets/shortcutsdialog.h"

#include "ui/export/widgets/dialogchrome.h"
#include "ui/workspace/core/shortcutsheet.h"
#include "ui/workspace/widgets/popupplacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veilcast::workspace {

namespace {

QString text(std::string_view view)
{
    // The string_view carries no terminator, so its size is passed along with its data.
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QWidget *groupWidget(const ShortcutSheetGroup &group, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("shortcutGroup"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(5);
    auto *title = new QLabel(text(group.title).toUpper(), box);
    title->setObjectName(QStringLiteral("shortcutGroupTitle"));
    column->addWidget(title);
    for (const ShortcutSheetEntry &entry : group.entries) {
        // Entries without a key are left out of the sheet rather than shown with an empty key
        // label.
        if (entry.key.empty())
            continue;
        auto *line = new QHBoxLayout;
        auto *description = new QLabel(text(entry.description), box);
        description->setObjectName(QStringLiteral("shortcutDescription"));
        line->addWidget(description, 1);
        auto *key = new QLabel(text(entry.key), box);
        key->setObjectName(QStringLiteral("shortcutKey"));
        line->addWidget(key);
        column->addLayout(line);
    }
    // The trailing stretch keeps a short group's lines at the top when a taller group in the same
    // grid row makes its panel taller.
    column->addStretch(1);
    return box;
}

} // namespace

ShortcutsDialog::ShortcutsDialog(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("shortcutsDialog"));
    setStyleSheet(QStringLiteral(
        "#shortcutsDialog { background: #111114; border: 1px solid #3f3f46; border-radius: 12px; }"
        "QLabel { color: #d4d4d8; }"
        "#dialogTitle { color: white; font-size: 17px; font-weight: 700; }"
        "#dialogSubtitle { color: #a1a1aa; }"
        "#shortcutGroup { background: #18181b; border: 1px solid #27272a; border-radius: 8px; }"
        "#shortcutGroupTitle { color: #60a5fa; font-size: 10px; font-weight: 700; letter-spacing: 1px; }"
        "#shortcutKey { color: #f4f4f5; background: #27272a; border: 1px solid #3f3f46; border-radius: 4px;"
        " padding: 1px 6px; font-family: monospace; font-size: 11px; }"
        "#shortcutDescription { font-size: 12px; }"
        "QPushButton, QToolButton { background: #27272a; color: white; border: 1px solid #3f3f46;"
        " border-radius: 6px; padding: 5px 14px; }"
        "QPushButton:focus { border-color: #3b82f6; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    column->addLayout(
        exporters::dialogHeader(*this, QStringLiteral("Keyboard Shortcuts"),
                                QStringLiteral("Pro creative workstation hotkeys for high-speed editing")));

    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    // Groups fill two columns row by row: group i goes to row i / 2 and column i % 2. With five
    // groups, the fifth (i = 4) starts row 2 in column 0.
    for (std::size_t i = 0; i < kShortcutSheet.size(); ++i)
        grid->addWidget(groupWidget(kShortcutSheet[i], this), static_cast<int>(i / 2),
                        static_cast<int>(i % 2));
    column->addLayout(grid);

    auto *footer = new QHBoxLayout;
    auto *tip
        = new QLabel(QStringLiteral("Tip: Tap <span style=\"background:#27272a; border:1px solid #3f3f46;"
                                    " padding:1px 5px;\">?</span> at any time to open this dialog."),
                     this);
    tip->setObjectName(QStringLiteral("shortcutsTip"));
    // Rich text is needed so the styled span around "?" renders as a key cap instead of showing
    // its markup.
    tip->setTextFormat(Qt::RichText);
    footer->addWidget(tip, 1);
    auto *done = new QPushButton(QStringLiteral("Got it"), this);
    done->setObjectName(QStringLiteral("shortcutsGotIt"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(done);
    column->addLayout(footer);
    // The size is fixed here, so placeOverWindow in showEvent centres a box whose size is already
    // known.
    adjustSize();
}

void ShortcutsDialog::showEvent(QShowEvent *event)
{
    // Placing the dialog on every show, before the base handler, keeps it centred even if the
    // parent window has moved since the last time.
    placeOverWindow(*this, parentWidget(), 0.5);
    QDialog::showEvent(event);
}

} // namespace veilcast::workspace

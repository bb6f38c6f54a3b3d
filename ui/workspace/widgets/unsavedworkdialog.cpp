/*
 * Builds a modal choice between saving, discarding and keeping the current session. It shows the
 * current file name, the count of unsaved rules and the incoming file name. None of the three
 * choices closes the dialog here: save and discard call the owner's callbacks, while keep, the
 * close cross, Escape and the window's close all go through `reject`, which only calls `onCancel`.
 * The owner decides when to close the dialog and what to do next.
 */
#include "ui/workspace/widgets/unsavedworkdialog.h"

#include "ui/workspace/widgets/dialoglabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veilcast::workspace {

UnsavedWorkDialog::UnsavedWorkDialog(const QString &incomingFilename, const QString &currentFilename,
                                     std::size_t unsavedCuesCount, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("unsavedWorkDialog"));
    setModal(true);
    setWindowTitle(QStringLiteral("Unsaved Work in Active Project"));
    setStyleSheet(QStringLiteral(
        "QDialog { background: #18181b; color: #e4e4e7; }"
        "QLabel { color: #d4d4d8; }"
        "#title { color: white; font-size: 17px; font-weight: bold; }"
        "#subtitle, #rowName { color: #a1a1aa; }"
        "#rowValue { color: white; }"
        "QPushButton { background: #27272a; color: #e4e4e7; border: 1px solid #3f3f46; border-radius: 6px;"
        " padding: 7px 14px; }"
        "QPushButton#saveAndOpen { background: #2563eb; border-color: #2563eb; color: white; }"
        "QPushButton#discard { color: #fca5a5; }"
        "QPushButton#close { background: transparent; border: none; color: #a1a1aa; padding: 2px 6px; }"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 20);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(dialogLabel(QStringLiteral("Unsaved Work in Active Project"), "title", this));
    titles->addWidget(
        dialogLabel(QStringLiteral("Incoming request to load another video"), "subtitle", this));
    head->addLayout(titles, 1);
    // The cross is a second route to keeping the session, wired to `reject` below.
    auto *close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setToolTip(QStringLiteral("Keep Current Session"));
    head->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(head);

    auto *rows = new QGridLayout;
    auto row = [&](int at, const QString &name, const QString &value) {
        rows->addWidget(dialogLabel(name, "rowName", this), at, 0);
        rows->addWidget(dialogLabel(value, "rowValue", this), at, 1);
    };
    row(0, QStringLiteral("Currently Editing:"),
        currentFilename.isEmpty() ? QStringLiteral("Untitled Project") : currentFilename);
    row(1, QStringLiteral("Unsaved Censor Rules:"),
        QStringLiteral("%1 filter%2").arg(unsavedCuesCount).arg(unsavedCuesCount == 1 ? "" : "s"));
    row(2, QStringLiteral("Incoming from Reelnest:"), incomingFilename);
    column->addLayout(rows);
    column->addWidget(
        dialogLabel(QStringLiteral("Opening the new video will overwrite the active session. Would you like "
                                   "to save your companion sidecar (.censor.json) to disk first?"),
                    "question", this));

    auto *buttons = new QVBoxLayout;
    auto button = [&](const QString &text, const char *name) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(button);
        return button;
    };
    QPushButton *save = button(QStringLiteral("Save Companion Sidecar & Open New Video"), "saveAndOpen");
    QPushButton *discard = button(QStringLiteral("Discard Changes"), "discard");
    QPushButton *keep = button(QStringLiteral("Keep Current Session"), "keep");
    // As the default button, saving is what Enter chooses.
    save->setDefault(true);
    column->addLayout(buttons);

    // The callbacks are checked first, so an unset one makes the button do nothing.
    connect(save, &QPushButton::clicked, this, [this] {
        if (onSaveAndProceed)
            onSaveAndProceed();
    });
    connect(discard, &QPushButton::clicked, this, [this] {
        if (onDiscardAndProceed)
            onDiscardAndProceed();
    });
    connect(keep, &QPushButton::clicked, this, &UnsavedWorkDialog::reject);
    connect(close, &QPushButton::clicked, this, &UnsavedWorkDialog::reject);
}

void UnsavedWorkDialog::reject()
{
    if (onCancel)
        onCancel();
}

} // namespace veilcast::workspace

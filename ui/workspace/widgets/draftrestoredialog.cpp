/*
 * Builds a modal question about a saved draft from a DraftRecord. It shows a title, how long ago
 * the draft was saved, the project name, the counts of cues and subtitles, and whether the video
 * was kept. The texts are fixed at construction; only the two buttons change later, through
 * setRestoringVideo. Both buttons just call onDiscard or onRestore, so closing is left to whoever
 * sets those callbacks.
 */
#include "ui/workspace/widgets/draftrestoredialog.h"

#include "ui/workspace/widgets/dialoglabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veilcast::workspace {

namespace {

// Appends "s" to any count but one: 1 gives "1 Censor Rule", 0 gives "0 Censor Rules", 3 gives "3
// Subtitles".
QString counted(std::size_t n, const char *noun)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QString::fromLatin1(noun)).arg(n == 1 ? "" : "s");
}

} // namespace

DraftRestoreDialog::DraftRestoreDialog(const DraftRecord &draft, std::int64_t nowMs, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("draftRestoreDialog"));
    setModal(true);
    setWindowTitle(QStringLiteral("Restore Unsaved Work?"));
    setStyleSheet(QStringLiteral(
        "QDialog { background: #18181b; color: #e4e4e7; }"
        "QLabel { color: #d4d4d8; }"
        "#title { color: white; font-size: 18px; font-weight: bold; }"
        "#savedAgo, #fact { color: #a1a1aa; }"
        "#name { color: white; font-weight: bold; }"
        "#reopenHeading { color: #fbbf24; font-weight: bold; }"
        "#reopenText { color: #fcd34d; }"
        "#videoKept { color: #6ee7b7; }"
        "QPushButton { background: #27272a; color: #e4e4e7; border: 1px solid #3f3f46; border-radius: 6px;"
        " padding: 7px 14px; }"
        "QPushButton#restore { background: #2563eb; border-color: #2563eb; color: white; }"
        "QPushButton:disabled { color: #71717a; }"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(8);
    column->addWidget(dialogLabel(QStringLiteral("Restore Unsaved Work?"), "title", this));
    column->addWidget(dialogLabel(QStringLiteral("Auto-saved ")
                                      + QString::fromStdString(formatTimeAgo(draft.savedAt, nowMs)),
                                  "savedAgo", this));

    // The name falls back in order: project title, then video filename, then "Previous Project"
    // when both are empty.
    std::string name = draft.project.title();
    if (name.empty())
        name = draft.videoFilename;
    column->addWidget(dialogLabel(
        name.empty() ? QStringLiteral("Previous Project") : QString::fromStdString(name), "name", this));
    // The cue count always shows, even at zero; the subtitle line appears only when there are
    // subtitles.
    column->addWidget(dialogLabel(counted(draft.project.cues().size(), "Censor Rule"), "fact", this));
    if (!draft.subtitles.empty())
        column->addWidget(dialogLabel(counted(draft.subtitles.size(), "Subtitle"), "fact", this));
    column->addWidget(
        dialogLabel(draft.hasVideoInIDB ? QStringLiteral("Video saved") : QStringLiteral("Video not saved"),
                    "fact", this));

    // The file to re-open prefers the draft's video filename and falls back to the project's
    // source file.
    const std::string file = draft.videoFilename.empty() ? draft.project.sourceFile() : draft.videoFilename;
    // Three cases. Video not stored but a file known: a warning naming the file to re-open. Video
    // stored: a reassurance line. Video not stored and no file known: no extra line.
    if (!draft.hasVideoInIDB && !file.empty()) {
        column->addWidget(
            dialogLabel(QStringLiteral("Re-open video after restoring"), "reopenHeading", this));
        column->addWidget(
            dialogLabel(QStringLiteral("Cues and subtitles will be restored but the video file can't be "
                                       "stored between sessions. Please re-open \"%1\" after clicking "
                                       "Restore.")
                            .arg(QString::fromStdString(file)),
                        "reopenText", this));
    } else if (draft.hasVideoInIDB) {
        column->addWidget(dialogLabel(
            QStringLiteral("Video file was stored locally and will be fully restored."), "videoKept", this));
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_discard = new QPushButton(QStringLiteral("Discard Draft"), this);
    m_discard->setObjectName(QStringLiteral("discard"));
    m_restore = new QPushButton(QStringLiteral("Restore Session"), this);
    m_restore->setObjectName(QStringLiteral("restore"));
    // Default, so Enter chooses Restore.
    m_restore->setDefault(true);
    buttons->addWidget(m_discard);
    buttons->addWidget(m_restore);
    column->addSpacing(8);
    column->addLayout(buttons);
    connect(m_discard, &QPushButton::clicked, this, [this] {
        if (onDiscard)
            onDiscard();
    });
    connect(m_restore, &QPushButton::clicked, this, [this] {
        if (onRestore)
            onRestore();
    });
}

void DraftRestoreDialog::setRestoringVideo(bool busy)
{
    m_discard->setEnabled(!busy);
    m_restore->setEnabled(!busy);
    // The changed text tells the user why both buttons went dead.
    m_restore->setText(busy ? QStringLiteral("⏳ Loading Video…") : QStringLiteral("Restore Session"));
}

QStringList DraftRestoreDialog::texts() const
{
    QStringList all;
    // Label texts come first, then both button texts, so the list reflects the restore button's
    // current busy text.
    for (const QLabel *label : findChildren<QLabel *>())
        all << label->text();
    all << m_discard->text() << m_restore->text();
    return all;
}

} // namespace veilcast::workspace

/*
 * Builds the viewport's empty-state panel: a styled frame with a heading, a restored-session note,
 * a "Resume Recent Video" card, the open buttons, format tags and a footer hint. It opens nothing
 * itself; it only reports what the user asked for through the public onOpenVideoFile and
 * onDropFiles callbacks and the folder callback given to setOpenMovieFolder. Drag events keep a
 * counter of enters minus leaves, and the highlight is dropped only when that count returns to
 * zero. The recent card's visibility is derived in updateRecentCard from two inputs, the
 * restored-file flag and the recent filename, so both setters end by calling it.
 */
#include "ui/playback/widgets/videodropzone.h"

#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace veilcast::playback {

namespace {

const QString kHeading = QStringLiteral("Drop Video Here to Play");
const QString kHeadingWhileDragging = QStringLiteral("Drop Video to Play Immediately");

// Keeps only URLs that name local files, so remote URLs in the drag are dropped. Null mime data
// gives an empty list, which dropEvent treats as nothing to open.
QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// The object name given here is what the style sheet's selectors, such as #dropHeading, match.
QLabel *centred(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

VideoDropZone::VideoDropZone(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("videoDropZone"));
    setAccessibleName(QStringLiteral("Video drop area"));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    // The dynamic property starts false, so the [highlighted="true"] rule stays off until
    // setHighlighted changes it.
    setProperty("highlighted", false);
    setStyleSheet(QStringLiteral(
        "#videoDropZone { background: #111318; border: 2px dashed #3f3f46; border-radius: 16px; }"
        "#videoDropZone[highlighted=\"true\"] { border-color: #38bdf8; background: #0c1a24; }"
        "QLabel { color: #d4d4d8; background: transparent; }"
        "#dropHeading { color: white; font-size: 20px; font-weight: bold; }"
        "#recentCard { background: #18181b; border: 1px solid #3f3f46; border-radius: 10px; }"
        "#recentTitle { color: #38bdf8; font-weight: bold; }"
        "#recentPercent { color: #a1a1aa; }"
        "#recentName { color: white; }"
        "#recentLeftOff { color: #a1a1aa; }"
        "#formatTag { color: #a1a1aa; border: 1px solid #3f3f46; border-radius: 4px; padding: 2px 6px; }"
        "QPushButton { background: #0284c7; color: white; border: none; border-radius: 8px; padding: 8px "
        "14px; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(10);
    // The heading label is kept so setHighlighted can swap its text and headingText can read it
    // back.
    m_heading = centred(kHeading, this, "dropHeading");
    layout->addWidget(m_heading);
    layout->addWidget(
        centred(QStringLiteral("Drag and drop your video file anywhere onto this screen, or browse your "
                               "files to begin playback and editing."),
                this, "dropText"));
    m_restored
        = centred(QStringLiteral("Session restored — re-open video to continue"), this, "restoredNote");
    m_restoredName = centred(QString(), this, "restoredName");
    layout->addWidget(m_restored);
    layout->addWidget(m_restoredName);
    // The note and the name stay hidden until setRestoredFilename receives a name.
    m_restored->hide();
    m_restoredName->hide();

    m_recentCard = new QFrame(this);
    m_recentCard->setObjectName(QStringLiteral("recentCard"));
    m_recentCard->setAccessibleName(QStringLiteral("Resume Recent Video"));
    auto *card = new QGridLayout(m_recentCard);
    card->setContentsMargins(12, 8, 12, 8);
    auto *cardTitle = new QLabel(QStringLiteral("Resume Recent Video"), m_recentCard);
    cardTitle->setObjectName(QStringLiteral("recentTitle"));
    m_recentPercent = new QLabel(m_recentCard);
    m_recentPercent->setObjectName(QStringLiteral("recentPercent"));
    m_recentPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_recentName = new QLabel(m_recentCard);
    m_recentName->setObjectName(QStringLiteral("recentName"));
    // Plain text, so characters in a file name are never read as rich-text markup.
    m_recentName->setTextFormat(Qt::PlainText);
    m_recentLeftOff = new QLabel(m_recentCard);
    m_recentLeftOff->setObjectName(QStringLiteral("recentLeftOff"));
    card->addWidget(cardTitle, 0, 0);
    card->addWidget(m_recentPercent, 0, 1);
    card->addWidget(m_recentName, 1, 0, 1, 2);
    card->addWidget(m_recentLeftOff, 2, 0, 1, 2);
    layout->addWidget(m_recentCard, 0, Qt::AlignHCenter);
    // Hidden until updateRecentCard finds a filename while no restored name is shown.
    m_recentCard->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *open = new QPushButton(QStringLiteral("Open Video File"), this);
    // With no handler set, a click does nothing.
    connect(open, &QPushButton::clicked, this, [this] {
        if (onOpenVideoFile)
            onOpenVideoFile();
    });
    buttons->addWidget(open);
    m_folderButton = new QPushButton(QStringLiteral("Open Movie Folder  Auto-Subs"), this);
    m_folderButton->setToolTip(
        QStringLiteral("Open an entire movie folder to auto-detect and load all matching subtitles"));
    connect(m_folderButton, &QPushButton::clicked, this, [this] {
        if (m_openMovieFolder)
            m_openMovieFolder();
    });
    // Hidden until setOpenMovieFolder receives a non-empty function.
    m_folderButton->hide();
    buttons->addWidget(m_folderButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *tags = new QHBoxLayout;
    tags->addStretch();
    for (const char *format : {"MP4", "WebM", "MOV", "MKV"}) {
        auto *tag = new QLabel(QString::fromLatin1(format), this);
        tag->setObjectName(QStringLiteral("formatTag"));
        tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        tags->addWidget(tag);
    }
    // The desktop studio decodes locally, so the privacy note names the machine, not a browser.
    tags->addWidget(new QLabel(QStringLiteral("100% Local & Private"), this));
    tags->addStretch();
    layout->addLayout(tags);

    layout->addWidget(centred(QStringLiteral("Want to try with sample content?"), this, "footer"));
    layout->addWidget(centred(QStringLiteral("Use \"Load Interactive Demo\" in the top-right ··· menu."),
                              this, "footerHint"));
}

// The button's visibility follows whether the function is set, so passing an empty function hides
// the button again.
void VideoDropZone::setOpenMovieFolder(std::function<void()> open)
{
    m_openMovieFolder = std::move(open);
    m_folderButton->setVisible(static_cast<bool>(m_openMovieFolder));
}

void VideoDropZone::setRestoredFilename(const std::optional<QString> &name)
{
    m_restored->setVisible(name.has_value());
    m_restoredName->setVisible(name.has_value());
    // For example, the name "film.mkv" shows as "📄 film.mkv"; clearing the name also clears the
    // text.
    m_restoredName->setText(name ? QStringLiteral("📄 ") + *name : QString());
    // The flag is stored so updateRecentCard, which setRecentVideo also calls, can keep the card
    // hidden while a restored name is showing.
    m_hasRestoredFilename = name.has_value();
    updateRecentCard();
}

void VideoDropZone::setRecentVideo(const std::optional<RecentVideo> &recent)
{
    m_recentName->setText(recent ? recent->filename : QString());
    // A progress of 0 or less leaves the label empty, so "0%" never shows; a progress of 42 shows
    // "42%".
    m_recentPercent->setText(recent && recent->progressPercent > 0
                                 ? QString::number(recent->progressPercent) + QLatin1Char('%')
                                 : QString());
    m_recentLeftOff->setText(recent ? recent->leftOffText : QString());
    updateRecentCard();
}

bool VideoDropZone::showsRecentVideo() const
{
    // isHidden reads the card's own flag, so the answer holds even while the drop zone itself is
    // not on screen.
    return !m_recentCard->isHidden();
}

void VideoDropZone::updateRecentCard()
{
    // A RecentVideo with an empty filename hides the card just as having none does.
    m_recentCard->setVisible(!m_hasRestoredFilename && !m_recentName->text().isEmpty());
}

QString VideoDropZone::headingText() const
{
    return m_heading->text();
}

void VideoDropZone::setHighlighted(bool on)
{
    m_highlighted = on;
    m_heading->setText(on ? kHeadingWhileDragging : kHeading);
    setProperty("highlighted", on);
    // Qt style sheets do not re-check property selectors after setProperty on their own, so
    // unpolish and polish reapply the sheet and the border and background change.
    style()->unpolish(this);
    style()->polish(this);
}

void VideoDropZone::dragEnterEvent(QDragEnterEvent *event)
{
    // Every enter counts, but only a drag that carries URLs lights the zone. The event is accepted
    // either way, so a drop can still arrive; dropEvent then ignores it if no local files are in
    // it.
    ++m_dragCounter;
    const bool carriesItems = event->mimeData() && event->mimeData()->hasUrls();
    setHighlighted(m_dragCounter > 0 && carriesItems);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VideoDropZone::dragMoveEvent(QDragMoveEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VideoDropZone::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Clamped at zero, so a leave without a matching enter cannot drive the counter negative.
    m_dragCounter = std::max(0, m_dragCounter - 1);
    if (m_dragCounter == 0)
        setHighlighted(false);
    event->accept();
}

void VideoDropZone::dropEvent(QDropEvent *event)
{
    // The counter is reset outright rather than decremented, so the next drag starts from zero.
    m_dragCounter = 0;
    setHighlighted(false);
    const QStringList files = localFiles(event->mimeData());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The callback runs only when at least one local file was dropped.
    if (!files.isEmpty() && onDropFiles)
        onDropFiles(files);
}

// A press of any mouse button on the frame opens the file picker, the same as the "Open Video
// File" button.
void VideoDropZone::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (onOpenVideoFile)
        onOpenVideoFile();
}

} // namespace veilcast::playback

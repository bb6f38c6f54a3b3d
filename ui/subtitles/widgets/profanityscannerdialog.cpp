/*
 * A modal dialog where SRT text is pasted, scanned and turned into censor cues. scan runs
 * scanProfanity on the editor's text and stores the hits, and showResults rebuilds the list of
 * found words with their times. addCues turns the stored hits into bleep or mute cues, hands them
 * to onAddCues and accepts the dialog. The hits stay until the next scan, so editing the text only
 * hides the list while the Add button keeps the old findings.
 */
#include "ui/subtitles/widgets/profanityscannerdialog.h"

#include "ui/subtitles/core/syncedits.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veilcast::subtitles {

namespace {

// Joins a count and a word, adding "s" for every count but one: "0 terms", "1 term", "3 terms".
QString plural(std::size_t n, const char *word)
{
    return QStringLiteral("%1 %2%3")
        .arg(n)
        .arg(QLatin1String(word))
        .arg(n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

ProfanityScannerDialog::ProfanityScannerDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("profanityScanner"));
    setWindowTitle(QStringLiteral("Automated Profanity & Transcript Scanner"));
    setModal(true);
    resize(640, 600);
    setStyleSheet(QStringLiteral(
        "#profanityScanner { background: #0f0f12; } QLabel, QRadioButton { color: #d4d4d8; }"
        "QPushButton { background: #27272a; color: #e4e4e7; border: 1px solid #3f3f46; border-radius: 6px;"
        " padding: 6px 12px; } QPushButton:focus { border-color: #60a5fa; }"
        "QPushButton#primary { background: #dc2626; border-color: #ef4444; color: white; }"
        "QPlainTextEdit { background: #09090b; color: #fafafa; border: 1px solid #3f3f46; border-radius: 6px;"
        " font-family: monospace; }"));

    auto *column = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Automated Profanity & Transcript Scanner"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: white;"));
    titles->addWidget(title);
    titles->addWidget(new QLabel(
        QStringLiteral("Scan subtitles or speech transcripts to auto-generate bleep/mute markers"), this));
    header->addLayout(titles, 1);
    auto *close = new QPushButton(QStringLiteral("✕"), this);
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *textHeader = new QHBoxLayout;
    auto *textLabel = new QLabel(QStringLiteral("Subtitle / Transcript Content (SRT format)"), this);
    textHeader->addWidget(textLabel, 1);
    auto *reset = new QPushButton(QStringLiteral("Reset Sample SRT"), this);
    reset->setFlat(true);
    reset->setStyleSheet(QStringLiteral("color: #60a5fa; border: none; background: transparent;"));
    textHeader->addWidget(reset);
    column->addLayout(textHeader);
    m_text = new QPlainTextEdit(QString::fromStdString(profanitySampleSrt()), this);
    m_text->setPlaceholderText(QStringLiteral("Paste SRT subtitles here..."));
    m_text->setAccessibleName(QStringLiteral("Subtitle / Transcript Content (SRT format)"));
    // Keeps the editor six text lines tall, plus 14 pixels, whatever the font.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 6 + 14);
    m_text->setTabChangesFocus(true);
    textLabel->setBuddy(m_text);
    column->addWidget(m_text);
    connect(reset, &QPushButton::clicked, this,
            [this] { m_text->setPlainText(QString::fromStdString(profanitySampleSrt())); });
    // Editing hides the results; the last findings are kept for "Add".
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_results->hide(); });

    auto *actionRow = new QHBoxLayout;
    actionRow->addWidget(new QLabel(QStringLiteral("Censor Action for Matches:"), this));
    m_bleep = new QRadioButton(QStringLiteral("1000Hz Bleep"), this);
    auto *mute = new QRadioButton(QStringLiteral("Silence Mute"), this);
    // Bleep is the default. The group makes the two choices exclusive, and only m_bleep is kept
    // because addCues reads mute as its opposite.
    m_bleep->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(m_bleep);
    group->addButton(mute);
    actionRow->addWidget(m_bleep);
    actionRow->addWidget(mute);
    actionRow->addStretch();
    column->addLayout(actionRow);

    auto *scanButton = new QPushButton(QStringLiteral("Scan Transcript for Inappropriate Language"), this);
    connect(scanButton, &QPushButton::clicked, this, &ProfanityScannerDialog::scan);
    column->addWidget(scanButton);

    // The results block starts hidden until showResults runs, and its rows sit in a scroll area so
    // a long list scrolls.
    m_results = new QWidget(this);
    auto *results = new QVBoxLayout(m_results);
    results->setContentsMargins(0, 0, 0, 0);
    m_resultsTitle = new QLabel(m_results);
    m_resultsTitle->setStyleSheet(QStringLiteral("font-weight: 700; color: white;"));
    results->addWidget(m_resultsTitle);
    auto *scroll = new QScrollArea(m_results);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *rows = new QWidget(scroll);
    m_resultRows = new QVBoxLayout(rows);
    m_resultRows->setAlignment(Qt::AlignTop);
    scroll->setWidget(rows);
    results->addWidget(scroll, 1);
    m_results->hide();
    column->addWidget(m_results, 1);
    column->addStretch();

    auto *footer = new QHBoxLayout;
    auto *note = new QLabel(QStringLiteral("Offline & privacy safe • Runs 100% locally"), this);
    note->setStyleSheet(QStringLiteral("color: #71717a;"));
    footer->addWidget(note, 1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancel);
    // The Add button stays hidden until a scan finds something, and its text carries the count.
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("primary"));
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this, &ProfanityScannerDialog::addCues);
    footer->addWidget(m_add);
    column->addLayout(footer);
}

void ProfanityScannerDialog::scan()
{
    // The text goes to the scanner as UTF-8. The new hits replace the previous ones even when
    // there are none.
    m_hits = scanProfanity(m_text->toPlainText().toStdString());
    showResults();
}

void ProfanityScannerDialog::showResults()
{
    // Empties the old rows first. takeAt returns null once the layout is empty, and each row's
    // label is deleted along with its layout item.
    while (QLayoutItem *item = m_resultRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_resultsTitle->setText(QStringLiteral("Scan Results: Found ") + plural(m_hits.size(), "term"));
    if (m_hits.empty())
        m_resultRows->addWidget(
            new QLabel(QStringLiteral("No vulgar or profane keywords found in transcript."),
                       m_resultRows->parentWidget()));
    // Each label is rich text, so the word is HTML-escaped. The two times are the hit's start and
    // end in seconds.
    for (const ProfanityHit &hit : m_hits) {
        auto *row = new QLabel(QStringLiteral("<b>\"%1\"</b>&nbsp;&nbsp;&nbsp;%2s → %3s")
                                   .arg(QString::fromStdString(hit.word).toHtmlEscaped(),
                                        QString::fromStdString(secondsText(hit.startMs)),
                                        QString::fromStdString(secondsText(hit.endMs))),
                               m_resultRows->parentWidget());
        m_resultRows->addWidget(row);
    }
    m_results->show();
    // With no hits the Add button is hidden, so only a direct call reaches addCues, and its own
    // empty check covers that case.
    m_add->setVisible(!m_hits.empty());
    m_add->setText(QStringLiteral("Add ") + plural(m_hits.size(), "Cue"));
}

void ProfanityScannerDialog::addCues()
{
    if (m_hits.empty())
        return;
    // The radio choice is read when the cues are added, not when scanning, so a switch after the
    // scan still counts. The callback may be unset, and the dialog accepts either way.
    const std::vector<model::Cue> cues = profanityHitsToCues(m_hits, m_bleep->isChecked() ? "bleep" : "mute");
    if (onAddCues)
        onAddCues(cues);
    accept();
}

} // namespace veilcast::subtitles

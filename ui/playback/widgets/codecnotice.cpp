/*
 * Builds a notice panel for a playback error: a heading with a close button, the error text, a box
 * holding a transcode command, and buttons to copy that command or dismiss the notice.
 * setErrorText switches between two forms: with codecAdvice the heading is the fixed codec heading
 * and the text, command box and copy button show, and without it the error itself becomes the
 * heading and the rest is hidden. The dismiss and close buttons both call onDismiss when it is
 * set. The accessors read the labels back.
 */
#include "ui/playback/widgets/codecnotice.h"

#include "ui/playback/overlays/playererror.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace veilcast::playback {

namespace {

// How long the copy button shows the copied label before reverting.
constexpr int kCopiedMs = 2000;

} // namespace

CodecNotice::CodecNotice(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("codecNotice"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "#codecNotice { background: rgba(10, 10, 12, 235); }"
        "QLabel { color: #e4e4e7; background: transparent; }"
        "#noticeHeading { color: #fbbf24; font-size: 18px; font-weight: bold; }"
        "#commandBox { background: #18181b; border: 1px solid #3f3f46; border-radius: 8px; }"
        "#command { font-family: monospace; color: #a7f3d0; }"
        "QPushButton { background: #27272a; color: white; border: 1px solid #3f3f46; border-radius: 6px;"
        " padding: 6px 12px; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 28, 40, 28);
    auto *top = new QHBoxLayout;
    m_heading = new QLabel(QString::fromUtf8(kCodecNoticeHeading), this);
    m_heading->setObjectName(QStringLiteral("noticeHeading"));
    top->addWidget(m_heading);
    top->addStretch();
    m_close = new QPushButton(QStringLiteral("✕"), this);
    m_close->setAccessibleName(QString::fromUtf8(kDismissAccessibleName));
    top->addWidget(m_close);
    layout->addLayout(top);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("errorText"));
    m_text->setWordWrap(true);
    layout->addWidget(m_text);

    auto *box = m_commandBox = new QFrame(this);
    box->setObjectName(QStringLiteral("commandBox"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(new QLabel(QString::fromUtf8(kTranscodeCaption), box));
    auto *command = new QLabel(QString::fromUtf8(kTranscodeCommand), box);
    command->setObjectName(QStringLiteral("command"));
    // The command can also be selected by mouse, besides the copy button.
    command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    command->setWordWrap(true);
    boxLayout->addWidget(command);
    layout->addWidget(box);

    auto *buttons = new QHBoxLayout;
    m_copy = new QPushButton(QString::fromUtf8(kCopyCommandLabel), this);
    // A button reads "&" as the mark of its shortcut letter; the label means the character.
    m_dismiss = new QPushButton(
        QString::fromUtf8(kDismissLabel).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_dismiss);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_copy, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(QString::fromUtf8(kTranscodeCommand));
        m_copy->setText(QString::fromUtf8(kCopiedLabel));
        // With this as context, the revert is dropped if the notice is destroyed first. Each click
        // starts its own timer, so after clicks at 0 and 1 s the label reverts at 2 s.
        QTimer::singleShot(kCopiedMs, this,
                           [this] { m_copy->setText(QString::fromUtf8(kCopyCommandLabel)); });
    });
    // onDismiss is read at click time, so it may be set after construction.
    auto dismiss = [this] {
        if (onDismiss)
            onDismiss();
    };
    connect(m_dismiss, &QPushButton::clicked, this, dismiss);
    connect(m_close, &QPushButton::clicked, this, dismiss);
}

void CodecNotice::setErrorText(const QString &text, bool codecAdvice)
{
    m_text->setText(text);
    // Without codec advice the error text itself becomes the heading, and the text label is hidden
    // so it does not show twice.
    m_heading->setText(codecAdvice ? QString::fromUtf8(kCodecNoticeHeading) : text);
    m_text->setVisible(codecAdvice);
    m_commandBox->setVisible(codecAdvice);
    m_copy->setVisible(codecAdvice);
}

QString CodecNotice::headingText() const
{
    return m_heading->text();
}

bool CodecNotice::showsConversion() const
{
    // isHidden reads the box's own hidden flag, so this holds even while the notice itself is not
    // on screen.
    return !m_commandBox->isHidden();
}

QString CodecNotice::errorText() const
{
    return m_text->text();
}

} // namespace veilcast::playback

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
    auto *heading = new QLabel(QString::fromUtf8(kCodecNoticeHeading), this);
    heading->setObjectName(QStringLiteral("noticeHeading"));
    top->addWidget(heading);
    top->addStretch();
    m_close = new QPushButton(QStringLiteral("✕"), this);
    m_close->setAccessibleName(QString::fromUtf8(kDismissAccessibleName));
    top->addWidget(m_close);
    layout->addLayout(top);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("errorText"));
    m_text->setWordWrap(true);
    layout->addWidget(m_text);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("commandBox"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(new QLabel(QString::fromUtf8(kTranscodeCaption), box));
    auto *command = new QLabel(QString::fromUtf8(kTranscodeCommand), box);
    command->setObjectName(QStringLiteral("command"));
    command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    command->setWordWrap(true);
    boxLayout->addWidget(command);
    layout->addWidget(box);

    auto *buttons = new QHBoxLayout;
    m_copy = new QPushButton(QString::fromUtf8(kCopyCommandLabel), this);
    m_dismiss = new QPushButton(QString::fromUtf8(kDismissLabel), this);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_dismiss);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_copy, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(QString::fromUtf8(kTranscodeCommand));
        m_copy->setText(QString::fromUtf8(kCopiedLabel));
        QTimer::singleShot(kCopiedMs, this,
                           [this] { m_copy->setText(QString::fromUtf8(kCopyCommandLabel)); });
    });
    auto dismiss = [this] {
        if (onDismiss)
            onDismiss();
    };
    connect(m_dismiss, &QPushButton::clicked, this, dismiss);
    connect(m_close, &QPushButton::clicked, this, dismiss);
}

void CodecNotice::setErrorText(const QString &text)
{
    m_text->setText(text);
}

QString CodecNotice::errorText() const
{
    return m_text->text();
}

} // namespace veilcast::playback

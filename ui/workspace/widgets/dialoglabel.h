#pragma once

#include <QLabel>

namespace veilcast::workspace {

// A wrapping label named for the dialog's style sheet.
inline QLabel *dialogLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

} // namespace veilcast::workspace

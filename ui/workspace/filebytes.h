#pragma once

#include <QFile>
#include <QString>

#include <optional>
#include <string>

namespace veilcast::workspace {

// A chosen file's bytes, or nothing when it cannot be read.
inline std::optional<std::string> readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

} // namespace veilcast::workspace

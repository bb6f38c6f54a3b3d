#pragma once

#include "ui/model/result.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace veilcast::exporters {

using SaveFileChooser = std::function<std::optional<QString>(const QString &suggestedName)>;

// The desktop's save dialog over `parent`, starting in the documents folder with the name.
SaveFileChooser nativeSaveFileChooser(QWidget *parent, const QString &title);

// Writes a generated text under a chosen name: beside and renamed, so a failed write leaves the
// previous file. Fails with "Failed to save <name>: <reason>".
Status writeTextFile(const QString &path, const std::string &text);

} // namespace veilcast::exporters

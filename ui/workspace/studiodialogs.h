#pragma once

#include <QString>

#include <optional>

namespace veilcast::workspace {

// The native file choosers the controller asks for; the window provides them, tests stand in.
class StudioDialogs
{
public:
    virtual ~StudioDialogs() = default;

    // One video (every container the engine plays), or none when cancelled.
    virtual std::optional<QString> chooseVideoFile() = 0;
    // One ".json" censor document.
    virtual std::optional<QString> chooseDocumentFile() = 0;
    // Where to save the document, starting from the suggested file name.
    virtual std::optional<QString> chooseDocumentSaveFile(const QString &suggestedName) = 0;
    // A movie folder to open whole.
    virtual std::optional<QString> chooseMovieFolder() { return std::nullopt; }
};

} // namespace veilcast::workspace

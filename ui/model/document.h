#pragma once

#include "ui/model/project.h"
#include "ui/model/result.h"

#include <string>
#include <string_view>

namespace veilcast::model {

inline constexpr const char *kInvalidDocumentPrefix = "Invalid .censor.json format: ";
inline constexpr const char *kInvalidDocumentMessage
    = "Invalid .censor.json format: Missing metadata or cues array.";

// The document text: two-space indented JSON, keys in the document's order, no trailing newline.
// Deterministic, since unsaved-change detection compares these texts.
std::string serializeProject(const Project &project);

// Accepts any JSON object with a truthy "metadata" and a "cues" list; nothing else is checked.
// Text that is not JSON fails with the format message and where and why it is not ("Invalid
// .censor.json format: not valid JSON at line 2, column 5: ...").
Result<Project> parseProject(std::string_view text);

// The suggested name of a downloaded document, from the title: lower-cased, every UTF-16 code
// unit other than a-z and 0-9 replaced by "_", then ".censor.json".
std::string downloadFileName(std::string_view title);

// The companion document beside a video: its file name without the last extension + ".censor.json".
std::string companionFileName(std::string_view videoFileName);

// The built-in demonstration document.
Project demoProject();

// A fresh document for newly opened media, the form used as the unsaved-changes baseline.
Project freshProject(std::string title, std::string sourceFile);

} // namespace veilcast::model

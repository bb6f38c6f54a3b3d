#pragma once

#include "ui/model/project.h"

#include <optional>
#include <string>
#include <vector>

namespace veilcast::model {

// Something in a document that the readers will not take as written: a member of the wrong type
// (read as missing), a number brought inside the limits, times or boxes that cannot act as they
// stand, an item of the cue list that is not a cue, a type or action the studio does not know.
struct DocumentFinding
{
    std::optional<std::size_t> cueIndex; // none for the metadata
    std::string cueId;                   // empty when the cue has none
    std::string text;
};

// Every finding, metadata first, then the cues in list order. A document the studio wrote has none.
std::vector<DocumentFinding> checkDocument(const Project &project);

} // namespace veilcast::model

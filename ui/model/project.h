#pragma once

#include "ui/model/cue.h"
#include "ui/model/json.h"

#include <optional>
#include <string>
#include <vector>

namespace veilcast::model {

// The censor document: metadata and an ordered cue list over the document's JSON object, so
// extra top-level members and the key order of a loaded file are written back unchanged.
class Project
{
public:
    // The empty start-up document: "Untitled Project", no media, no cues.
    Project();

    // Takes a document as it was read; callers check its shape first (see parseProject).
    static Project fromJson(const Json &root);
    Json toJson() const;

    const std::vector<Cue> &cues() const { return m_cues; }
    Project &setCues(std::vector<Cue> cues);

    // The first cue with this id: hand-edited files may repeat one.
    const Cue *findCue(std::string_view id) const;

    const Json &metadata() const;
    std::string title() const;
    std::string sourceFile() const;
    double durationMs() const;
    std::optional<double> fps() const;
    std::optional<double> width() const;
    std::optional<double> height() const;

    Project &setMember(std::string_view key, Json value);
    Project &setMetadataMember(std::string_view key, Json value);
    Project &setTitle(std::string title) { return setMetadataMember("title", std::move(title)); }
    Project &setSourceFile(std::string name) { return setMetadataMember("sourceFile", std::move(name)); }
    Project &setDurationMs(double ms) { return setMetadataMember("durationMs", jsonNumber(ms)); }

    bool operator==(const Project &other) const;

private:
    // Everything but the cues; its "cues" member only marks where the list is written.
    Json m_root;
    std::vector<Cue> m_cues;
};

} // namespace veilcast::model

/*
 * Keeps the document's JSON object apart from its cue list. fromJson copies the object as read,
 * moves each "cues" element into m_cues and leaves a null "cues" member behind as a slot. toJson
 * fills that slot with the current list. The metadata getters all read through metadata(), so a
 * missing or malformed "metadata" member gives their defaults instead of failing. setMember never
 * touches "cues", which keeps m_cues the only owner of the list.
 */
#include "ui/model/project.h"

namespace veilcast::model {

Project::Project()
    : m_root(Json{{"version", "1.0"},
                  {"metadata", Json{{"title", "Untitled Project"}, {"sourceFile", ""}, {"durationMs", 0}}},
                  {"cues", nullptr}})
{}

Project Project::fromJson(const Json &root)
{
    Project project;
    // A root that is not an object becomes an empty object, so every getter falls back to its
    // default.
    project.m_root = root.is_object() ? root : Json::object();
    project.m_cues.clear();
    auto cues = project.m_root.find("cues");
    // A missing "cues" member, or one that is not an array, leaves the list empty.
    if (cues != project.m_root.end() && cues->is_array()) {
        project.m_cues.reserve(cues->size());
        for (const auto &item : *cues)
            project.m_cues.emplace_back(item);
    }
    // The member is nulled rather than erased, so toJson writes the list back into this same
    // member.
    project.m_root["cues"] = nullptr;
    return project;
}

Json Project::toJson() const
{
    Json root = m_root;
    Json &cues = root["cues"];
    cues = Json::array();
    for (const auto &cue : m_cues)
        cues.push_back(cue.json());
    return root;
}

Project &Project::setCues(std::vector<Cue> cues)
{
    m_cues = std::move(cues);
    return *this;
}

const Cue *Project::findCue(std::string_view id) const
{
    for (const auto &cue : m_cues) {
        if (cue.id() == id)
            return &cue;
    }
    return nullptr;
}

const Json &Project::metadata() const
{
    // Static, so the returned reference stays valid when the document has no metadata object.
    static const Json kNone = Json::object();
    auto it = m_root.find("metadata");
    return it != m_root.end() && it->is_object() ? *it : kNone;
}

std::string Project::title() const
{
    return stringOr(metadata(), "title");
}
std::string Project::sourceFile() const
{
    return stringOr(metadata(), "sourceFile");
}
double Project::durationMs() const
{
    return numberOr(metadata(), "durationMs", 0);
}
std::optional<double> Project::fps() const
{
    return numberAt(metadata(), "fps");
}
std::optional<double> Project::width() const
{
    return numberAt(metadata(), "width");
}
std::optional<double> Project::height() const
{
    return numberAt(metadata(), "height");
}

Project &Project::setMember(std::string_view key, Json value)
{
    if (key == "cues")
        return *this; // the list is owned by m_cues
    model::setMember(m_root, key, std::move(value));
    return *this;
}

Project &Project::setMetadataMember(std::string_view key, Json value)
{
    // operator[] creates "metadata" when the document has none.
    Json &meta = m_root["metadata"];
    model::setMember(meta, key, std::move(value));
    return *this;
}

bool Project::operator==(const Project &other) const
{
    // Both parts are compared, because m_root alone always holds a null "cues".
    return m_root == other.m_root && m_cues == other.m_cues;
}

} // namespace veilcast::model

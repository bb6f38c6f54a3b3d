/*
 * Reads and writes a cue's members over a shared JSON value, turning missing or wrongly typed
 * members into the document defaults on each read. Accessors parse from the object every time and
 * cache nothing, so a read right after a setter sees the new value. Each setter goes through set,
 * which calls edit first, so the object is copied only while another Cue still shares it.
 * maskBoxFromJson and keyframeFromJson serve both the single box and keyframe lists.
 */
#include "ui/model/cue.h"

#include <cmath>
#include <limits>

namespace veilcast::model {

// Each coordinate falls back on its own, so {"x":0.1} reads as (0.1, 0.3, 0.4, 0.4).
MaskBox maskBoxFromJson(const Json &value)
{
    MaskBox box;
    box.x = numberOr(value, "x", kDefaultBox.x);
    box.y = numberOr(value, "y", kDefaultBox.y);
    box.w = numberOr(value, "w", kDefaultBox.w);
    box.h = numberOr(value, "h", kDefaultBox.h);
    return box;
}

Json maskBoxToJson(const MaskBox &box)
{
    return Json{{"x", jsonNumber(box.x)},
                {"y", jsonNumber(box.y)},
                {"w", jsonNumber(box.w)},
                {"h", jsonNumber(box.h)}};
}

Keyframe keyframeFromJson(const Json &value)
{
    Keyframe keyframe;
    keyframe.id = stringOr(value, "id");
    keyframe.timeMs = numberOr(value, "timeMs", 0);
    // A keyframe without a box member keeps MaskBox's member defaults, which equal kDefaultBox.
    if (value.is_object() && value.contains("box"))
        keyframe.box = maskBoxFromJson(value["box"]);
    return keyframe;
}

Json keyframeToJson(const Keyframe &keyframe)
{
    return Json{
        {"id", keyframe.id}, {"timeMs", jsonNumber(keyframe.timeMs)}, {"box", maskBoxToJson(keyframe.box)}};
}

Cue::Cue()
    : m_json(std::make_shared<Json>(Json::object()))
{}

Cue::Cue(Json json)
    : m_json(std::make_shared<Json>(std::move(json)))
{}

// The only way to get a writable object: every setter and removeKeyframes calls it before writing,
// so no snapshot sharing the object sees the change.
Json &Cue::edit()
{
    // Copies share the member object until one of them changes; the writer takes its own copy.
    if (m_json.use_count() != 1)
        m_json = std::make_shared<Json>(*m_json);
    return *m_json;
}

Cue Cue::make(std::string id, std::string type, std::string action, double startMs, double endMs,
              std::string category, std::string severity)
{
    Cue cue;
    cue.setId(std::move(id))
        .setType(std::move(type))
        .setAction(std::move(action))
        .setStartMs(startMs)
        .setEndMs(endMs)
        .setCategory(std::move(category))
        .setSeverity(std::move(severity));
    return cue;
}

std::string Cue::id() const
{
    return stringOr(json(), "id");
}
std::string Cue::type() const
{
    return stringOr(json(), "type");
}
std::string Cue::action() const
{
    return stringOr(json(), "action");
}
double Cue::startMs() const
{
    return numberOr(json(), "startMs", 0);
}
double Cue::endMs() const
{
    return numberOr(json(), "endMs", 0);
}
std::string Cue::category() const
{
    return stringOr(json(), "category");
}
std::string Cue::severity() const
{
    return stringOr(json(), "severity");
}
std::optional<std::string> Cue::label() const
{
    return stringAt(json(), "label");
}
std::optional<std::string> Cue::reason() const
{
    return stringAt(json(), "reason");
}

bool Cue::enabled() const
{
    auto it = json().find("enabled");
    // Only an explicit false disables: a missing member, true, or a non-boolean value such as 0
    // all read as enabled.
    return !(it != json().end() && it->is_boolean() && !it->get<bool>());
}

int Cue::trackIndex() const
{
    // A hand-edited file may hold any number here; only whole lanes within int count.
    const double lane = numberOr(json(), "trackIndex", 0);
    // A negative, fractional-overflowing or non-finite lane reads as 0; 2.7 truncates to lane 2.
    if (!std::isfinite(lane) || lane < 0 || lane > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(lane);
}

bool Cue::hasBox() const
{
    auto it = json().find("box");
    return it != json().end() && it->is_object();
}

MaskBox Cue::box() const
{
    // The member is read only when it is an object; any other value yields the whole default box.
    return hasBox() ? maskBoxFromJson(json()["box"]) : kDefaultBox;
}

bool Cue::hasKeyframes() const
{
    auto it = json().find("keyframes");
    return it != json().end() && it->is_array() && !it->empty();
}

std::vector<Keyframe> Cue::keyframes() const
{
    std::vector<Keyframe> result;
    auto it = json().find("keyframes");
    // A missing or non-array member yields an empty list rather than an error.
    if (it == json().end() || !it->is_array())
        return result;
    result.reserve(it->size());
    for (const auto &item : *it)
        result.push_back(keyframeFromJson(item));
    return result;
}

CueParams Cue::params() const
{
    CueParams params;
    auto it = json().find("params");
    if (it == json().end())
        return params;
    // Each strength stays empty when absent, so the defaults can be applied later.
    params.blurRadius = numberAt(*it, "blurRadius");
    params.pixelBlockSize = numberAt(*it, "pixelBlockSize");
    params.duckRatio = numberAt(*it, "duckRatio");
    return params;
}

bool Cue::isActiveAt(double timeMs) const
{
    // Both ends count: a cue from 1000 to 2000 ms is active at 2000, while skipTriggersAt is false
    // there.
    return startMs() <= timeMs && timeMs <= endMs();
}

bool Cue::skipTriggersAt(double timeMs) const
{
    return startMs() <= timeMs && timeMs < endMs();
}

Cue &Cue::set(std::string_view key, Json value)
{
    setMember(edit(), key, std::move(value));
    return *this;
}

Cue &Cue::setKeyframes(const std::vector<Keyframe> &keyframes)
{
    Json list = Json::array();
    for (const auto &keyframe : keyframes)
        list.push_back(keyframeToJson(keyframe));
    return set("keyframes", std::move(list));
}

Cue &Cue::removeKeyframes()
{
    edit().erase("keyframes");
    return *this;
}

Cue &Cue::setParam(std::string_view key, double value)
{
    // The existing params are copied only when they are an object; otherwise a new object holds
    // just this key, so setting duckRatio keeps a stored blurRadius.
    Json params
        = json().contains("params") && json()["params"].is_object() ? json()["params"] : Json::object();
    setMember(params, key, jsonNumber(value));
    return set("params", std::move(params));
}

} // namespace veilcast::model

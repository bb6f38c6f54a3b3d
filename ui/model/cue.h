#pragma once

#include "ui/model/json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veilcast::model {

// A region as fractions 0..1 of the video frame; (x, y) is the top-left corner.
struct MaskBox
{
    double x = 0.3;
    double y = 0.3;
    double w = 0.4;
    double h = 0.4;

    bool operator==(const MaskBox &) const = default;
};

// The region a video cue hides when it carries neither a box nor keyframes.
inline constexpr MaskBox kDefaultBox{};

MaskBox maskBoxFromJson(const Json &value);
Json maskBoxToJson(const MaskBox &box);

struct Keyframe
{
    std::string id;
    double timeMs = 0;
    MaskBox box;

    bool operator==(const Keyframe &) const = default;
};

Keyframe keyframeFromJson(const Json &value);
Json keyframeToJson(const Keyframe &keyframe);

// Strength settings; each is absent unless the document holds it (the defaults below apply then).
struct CueParams
{
    std::optional<double> blurRadius;
    std::optional<double> pixelBlockSize;
    std::optional<double> duckRatio;
};

// The one home of the default strengths: what a cue without params of its own does in the studio
// (the plan resolves them once for the audio path, the masks and the exporters; the settings start
// new cues from them) ...
inline constexpr double kDefaultBlurRadius = 24;
inline constexpr double kDefaultPixelBlockSize = 16;
inline constexpr double kDefaultDuckRatio = 0.2;
// ... and the hard-burn command's own blur default, a boxblur radius rather than the studio's
// Gaussian one.
inline constexpr double kHardBurnBlurRadius = 20;

// One censor rule. A value over its JSON object: accessors apply the document defaults, setters
// change only the member they name, so unknown members and their order survive every edit.
class Cue
{
public:
    Cue();
    // Any value: an item of a hand-edited cue list that is not an object is kept as it was written
    // (so saving never turns it into "{}") and reads as a cue with every member missing. The first
    // edit makes it an object.
    explicit Cue(Json json);
    // Copies share the member object; a move copies too, so no Cue is ever left without one.
    Cue(const Cue &) = default;
    Cue &operator=(const Cue &) = default;

    // A new cue with the members the studio writes first, in the document's order.
    static Cue make(std::string id, std::string type, std::string action, double startMs, double endMs,
                    std::string category, std::string severity);

    const Json &json() const { return *m_json; }

    std::string id() const;
    std::string type() const;
    std::string action() const;
    double startMs() const;
    double endMs() const;
    std::string category() const;
    std::string severity() const;
    std::optional<std::string> label() const;
    std::optional<std::string> reason() const;
    bool enabled() const;
    int trackIndex() const;
    bool hasBox() const;
    MaskBox box() const;
    bool hasKeyframes() const;
    std::vector<Keyframe> keyframes() const;
    CueParams params() const;

    // Audio and video cues apply with both ends inclusive; skips jump only before their end.
    bool isActiveAt(double timeMs) const;
    bool skipTriggersAt(double timeMs) const;

    Cue &set(std::string_view key, Json value);
    Cue &setId(std::string id) { return set("id", std::move(id)); }
    Cue &setType(std::string type) { return set("type", std::move(type)); }
    Cue &setAction(std::string action) { return set("action", std::move(action)); }
    Cue &setStartMs(double ms) { return set("startMs", jsonNumber(ms)); }
    Cue &setEndMs(double ms) { return set("endMs", jsonNumber(ms)); }
    Cue &setCategory(std::string category) { return set("category", std::move(category)); }
    Cue &setSeverity(std::string severity) { return set("severity", std::move(severity)); }
    Cue &setLabel(std::string label) { return set("label", std::move(label)); }
    Cue &setReason(std::string reason) { return set("reason", std::move(reason)); }
    Cue &setEnabled(bool enabled) { return set("enabled", enabled); }
    Cue &setTrackIndex(int index) { return set("trackIndex", index); }
    Cue &setBox(const MaskBox &box) { return set("box", maskBoxToJson(box)); }
    Cue &setKeyframes(const std::vector<Keyframe> &keyframes);
    Cue &removeKeyframes();
    // Sets one strength key, keeping the params record's other keys.
    Cue &setParam(std::string_view key, double value);

    bool operator==(const Cue &other) const { return m_json == other.m_json || *m_json == *other.m_json; }

private:
    Json &edit();

    // Shared between copies until one of them is edited, so a document's snapshots (undo
    // history, the plan, exports) cost a pointer per unchanged cue. Never changed while shared.
    std::shared_ptr<Json> m_json;
};

} // namespace veilcast::model

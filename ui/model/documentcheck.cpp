/*
 * Lists where a project's JSON will not be read as written. checkDocument checks the metadata
 * first. It then builds one CensorPlan and, for each cue index, runs checkCue against the plan's
 * cue at the same index, so the plan must hold one entry per project cue in the same order. The
 * plan's warnings for that index are added after the cue's own findings. Findings binds one cue's
 * index and id to the shared output vector. Its readers return a member only when its type
 * matches, and record a finding otherwise. Each message names what the readers take instead, using
 * the same limits helpers the plan uses.
 */
#include "ui/model/documentcheck.h"

#include "ui/model/censorplan.h"
#include "ui/model/limits.h"

namespace veilcast::model {

namespace {

using limits::kMaxMediaMs;

// The integer, unsigned and float types all fall to the default branch and read as "a number".
std::string kindOf(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "true or false";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

// Whole values print without a decimal point, so a message says "8000", not "8000.0".
std::string number(double value)
{
    return jsonNumber(value).dump();
}

// Collects the findings of one cue (or of the metadata) under its name.
class Findings
{
public:
    // Holds a reference to the output vector, so a Findings must not outlive it.
    Findings(std::vector<DocumentFinding> &out, std::optional<std::size_t> index, std::string id)
        : m_out(out)
        , m_index(index)
        , m_id(std::move(id))
    {}

    void add(std::string text) { m_out.push_back({m_index, m_id, std::move(text)}); }

    // A member that is present with another type than the readers take: they read it as missing.
    // Returns the member when it is present and of the wanted type.
    const Json *member(const Json &object, const char *key, Json::value_t wanted, const char *missingMeans)
    {
        auto it = object.find(key);
        if (it == object.end())
            return nullptr;
        // number_float stands for any numeric type here, so integer values pass too. Json(wanted)
        // is a default value of that type, which kindOf names. Example: a text startMs gives
        // "startMs is a text, not a number: read as 0".
        const bool numberWanted = wanted == Json::value_t::number_float;
        if (numberWanted ? it->is_number() : it->type() == wanted)
            return &*it;
        add(std::string(key) + " is " + kindOf(*it) + ", not " + kindOf(Json(wanted)) + ": read as "
            + missingMeans);
        return nullptr;
    }

    std::optional<double> numberMember(const Json &object, const char *key, const char *missingMeans)
    {
        const Json *found = member(object, key, Json::value_t::number_float, missingMeans);
        return found ? std::optional<double>(found->get<double>()) : std::nullopt;
    }

    void time(const char *what, std::optional<double> ms)
    {
        if (!ms)
            return;
        // The two checks are independent. A large negative time can get both the "before the
        // start" finding and the "beyond" finding.
        if (*ms < 0)
            add(std::string(what) + " " + number(*ms) + " is before the start of the media");
        if (std::abs(*ms) > kMaxMediaMs)
            add(std::string(what) + " " + number(*ms) + " is beyond 99:59:59.999: read as "
                + number(limits::clampedMs(*ms)));
    }

    void box(const std::string &where, const Json &value)
    {
        if (!value.is_object()) {
            add(where + " is " + kindOf(value) + ", not an object: read as the default box");
            return;
        }
        bool outside = false;
        // Missing or non-number coordinates are skipped after member has reported them. A value
        // beyond kMaxBoxExtent gets its own finding and does not count as outside. Smaller values
        // outside 0..1 only set the flag, which gives one finding per box.
        for (const char *key : {"x", "y", "w", "h"}) {
            auto coordinate = numberMember(value, key, "its default");
            if (!coordinate)
                continue;
            if (std::abs(*coordinate) > limits::kMaxBoxExtent)
                add(where + " " + key + " " + number(*coordinate) + " is beyond "
                    + number(limits::kMaxBoxExtent) + " picture sizes: read as "
                    + number(limits::clampedBoxValue(*coordinate)));
            else if (*coordinate < 0 || *coordinate > 1)
                outside = true;
        }
        if (outside)
            add(where + " reaches outside the picture (0..1): only the part on the picture is covered");
    }

private:
    // The shared vector that every Findings for this document appends to.
    std::vector<DocumentFinding> &m_out;
    std::optional<std::size_t> m_index;
    std::string m_id;
};

void checkMetadata(const Project &project, std::vector<DocumentFinding> &out)
{
    // Metadata findings carry no cue index and an empty id.
    Findings findings(out, std::nullopt, {});
    const Json &root = project.toJson();
    auto metadata = root.find("metadata");
    if (metadata == root.end() || !metadata->is_object()) {
        // A missing metadata member is named as a default Json, which kindOf calls "null".
        findings.add("metadata is " + kindOf(metadata == root.end() ? Json() : *metadata)
                     + ", not an object: title, source file and duration read as missing");
        return;
    }
    for (const char *key : {"title", "sourceFile"})
        findings.member(*metadata, key, Json::value_t::string, "missing");
    if (auto duration = findings.numberMember(*metadata, "durationMs", "unknown")) {
        if (*duration < 0 || *duration > kMaxMediaMs)
            findings.add("durationMs " + number(*duration) + " is outside 0 to 99:59:59.999: read as "
                         + number(limits::clampedOr(*duration, 0, kMaxMediaMs, 0)));
    }
    for (const char *key : {"fps", "width", "height"}) {
        auto value = findings.numberMember(*metadata, key, "unknown");
        // fps is bounded by the frame-rate limit, and width and height by the frame-size limit.
        const double most = std::string_view(key) == "fps" ? limits::kMaxFrameRate : limits::kMaxFrameSize;
        // Zero and negative values are reported as unknown, while too-large values are reported as
        // capped at the limit.
        if (value && !(*value > 0))
            findings.add(std::string(key) + " " + number(*value) + " is not above 0: read as unknown");
        else if (value && *value > most)
            findings.add(std::string(key) + " " + number(*value) + " is beyond " + number(most) + ": read as "
                         + number(most));
    }
}

void checkCue(const Cue &cue, std::size_t index, const PlannedCue &planned, std::vector<DocumentFinding> &out)
{
    const Json &json = cue.json();
    // The id comes from the plan, not the raw JSON, so findings use the same id the plan gives the
    // cue.
    Findings findings(out, index, planned.id);
    if (!json.is_object()) {
        // This early return also leads checkDocument to skip the plan's warnings for this cue.
        findings.add("is " + kindOf(json) + ", not an object: kept in the document, never applied");
        return;
    }
    for (const char *key : {"id", "type", "action", "category", "severity", "label", "reason"})
        findings.member(json, key, Json::value_t::string, "missing");
    findings.member(json, "enabled", Json::value_t::boolean, "enabled");
    const auto start = findings.numberMember(json, "startMs", "0");
    const auto end = findings.numberMember(json, "endMs", "0");
    findings.time("startMs", start);
    findings.time("endMs", end);
    // The comparison uses the plan's values after its own reading. Example: a missing endMs read
    // as 0 with startMs 5000 gives "endMs 0 is before startMs 5000".
    if (planned.endMs < planned.startMs)
        findings.add("endMs " + number(planned.endMs) + " is before startMs " + number(planned.startMs)
                     + ": the cue never applies");

    if (auto lane = findings.numberMember(json, "trackIndex", "lane 0")) {
        // The value must be a whole number within 0..kMaxTrackIndex. The message quotes the lane
        // the plan chose, so 2.5 reports whatever the plan took.
        if (*lane != std::trunc(*lane) || *lane < 0 || *lane > limits::kMaxTrackIndex)
            findings.add("trackIndex " + number(*lane) + " is not a lane from 0 to "
                         + std::to_string(limits::kMaxTrackIndex) + ": read as lane "
                         + std::to_string(planned.trackIndex));
    }
    if (auto box = json.find("box"); box != json.end())
        findings.box("box", *box);
    if (auto keyframes = json.find("keyframes"); keyframes != json.end()) {
        if (!keyframes->is_array()) {
            findings.add("keyframes is " + kindOf(*keyframes) + ", not a list: read as none");
        } else {
            for (std::size_t k = 0; k < keyframes->size(); ++k) {
                const Json &keyframe = (*keyframes)[k];
                // Keyframes are numbered from 1 in messages.
                const std::string name = "keyframe " + std::to_string(k + 1);
                if (!keyframe.is_object()) {
                    findings.add(name + " is " + kindOf(keyframe)
                                 + ", not an object: read as the default box at 0");
                    continue;
                }
                // The c_str pointer stays valid for the whole call, since the temporary string
                // lives until the end of the full expression.
                findings.time((name + " timeMs").c_str(), findings.numberMember(keyframe, "timeMs", "0"));
                if (auto box = keyframe.find("box"); box != keyframe.end())
                    findings.box(name + " box", *box);
            }
        }
    }
    if (auto params = json.find("params"); params != json.end()) {
        if (!params->is_object()) {
            findings.add("params is " + kindOf(*params) + ", not an object: the default strengths apply");
            // The params check comes last, so returning here ends the cue's checks.
            return;
        }
        struct Range
        {
            const char *key;
            double low;
            double high;
            std::optional<double> read;
        };
        // Each range pairs its bounds with the value the plan actually read, so a message can
        // report that value.
        const Range ranges[] = {
            {"blurRadius", 0, limits::kMaxBlurRadius, planned.params.blurRadius},
            {"pixelBlockSize", limits::kMinPixelBlockSize, limits::kMaxPixelBlockSize,
             planned.params.pixelBlockSize},
            {"duckRatio", 0, 1, planned.params.duckRatio},
        };
        for (const Range &range : ranges) {
            auto value = findings.numberMember(*params, range.key, "its default");
            if (!value || (*value >= range.low && *value <= range.high))
                continue;
            // A value read as 0 for a range whose low bound is above 0 means the plan fell back to
            // its default. Example: pixelBlockSize below kMinPixelBlockSize read as 0 is reported
            // as "the default".
            const bool meansDefault = range.read && *range.read == 0 && range.low > 0;
            findings.add(std::string(range.key) + " " + number(*value) + " is outside " + number(range.low)
                         + " to " + number(range.high) + ": read as "
                         + (meansDefault ? std::string("the default") : number(range.read.value_or(0))));
        }
    }
}

} // namespace

std::vector<DocumentFinding> checkDocument(const Project &project)
{
    std::vector<DocumentFinding> findings;
    checkMetadata(project, findings);
    // The plan is built once, and its cues are indexed by the same i as the project's cues.
    const CensorPlan plan = CensorPlan::build(project);
    for (std::size_t i = 0; i < project.cues().size(); ++i) {
        checkCue(project.cues()[i], i, plan.cues()[i], findings);
        if (!project.cues()[i].json().is_object())
            continue; // one finding says it all
        // All warnings are scanned for each cue, so the output stays grouped by cue in list order.
        for (const PlanWarning &warning : plan.warnings()) {
            if (warning.cueIndex == i)
                findings.push_back({i, plan.cues()[i].id, warning.text});
        }
    }
    return findings;
}

} // namespace veilcast::model

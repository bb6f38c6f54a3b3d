/*
 * Keyframed mask boxes for a cue. This covers reading the box at a time by linear interpolation,
 * adding, moving and removing keyframes, and pixel-space helpers for resize handles, hit tests and
 * drags. Edits work on the stored JSON keyframe list, so fields the studio does not read survive,
 * and they return a changed copy of the Cue. Boxes are fractions of the picture width and height.
 * getResizeHandles and isPointInBox scale them to pixels, but applyBoxDrag takes its points in the
 * same fractions.
 */
#include "ui/model/keyframes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace veilcast::model {

namespace {

long long wallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string randomSuffix()
{
    // The pick range 0..35 covers the 36 characters, leaving out the terminating null.
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, 35);
    std::string suffix(4, '0');
    for (char &c : suffix)
        c = kAlphabet[pick(device)];
    return suffix;
}

double lerp(double a, double b, double f)
{
    return a + (b - a) * f;
}

double timeOf(const Json &keyframe)
{
    // An item with no number timeMs, including one that is not an object, counts as time 0.
    return numberOr(keyframe, "timeMs", 0);
}

// The stored list as JSON, so fields the studio does not know survive an edit.
Json keyframeList(const Cue &cue)
{
    auto it = cue.json().find("keyframes");
    return it != cue.json().end() && it->is_array() ? *it : Json::array();
}

void orderByTime(Json &list)
{
    std::vector<Json> items(list.begin(), list.end());
    // stable_sort keeps keyframes with equal times in their stored order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Json &a, const Json &b) { return timeOf(a) < timeOf(b); });
    list = Json(std::move(items));
}

Json keyframeJson(std::string id, double timeMs, const MaskBox &box)
{
    return keyframeToJson(Keyframe{std::move(id), timeMs, box});
}

} // namespace

std::vector<Keyframe> orderedKeyframes(const Cue &cue)
{
    std::vector<Keyframe> keyframes = cue.keyframes();
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const Keyframe &a, const Keyframe &b) { return a.timeMs < b.timeMs; });
    return keyframes;
}

// The list must already be sorted by time. Example: keyframes at 1000 with x 0.2 and at 3000 with
// x 0.6 give, at 1500, f = 0.25 and x = 0.3.
MaskBox boxAtTimeOrdered(const std::vector<Keyframe> &ordered, const MaskBox &base, double timeMs)
{
    if (ordered.empty())
        return base;
    if (timeMs <= ordered.front().timeMs)
        return ordered.front().box;
    if (timeMs >= ordered.back().timeMs)
        return ordered.back().box;
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        const Keyframe &a = ordered[i];
        const Keyframe &b = ordered[i + 1];
        if (!(a.timeMs <= timeMs && timeMs <= b.timeMs))
            continue;
        const double span = b.timeMs - a.timeMs;
        // Two keyframes at the same time have no span to interpolate over, so the earlier one's
        // box is used.
        if (span <= 0)
            return a.box;
        const double f = (timeMs - a.timeMs) / span;
        return MaskBox{lerp(a.box.x, b.box.x, f), lerp(a.box.y, b.box.y, f), lerp(a.box.w, b.box.w, f),
                       lerp(a.box.h, b.box.h, f)};
    }
    return base; // unreachable for a time between the first and the last keyframe
}

MaskBox getBoxAtTime(const Cue &cue, double timeMs)
{
    // The cue's own box, or the default, is used only when the cue has no keyframes.
    const MaskBox base = cue.hasBox() ? cue.box() : defaultMaskBox;
    if (!cue.hasKeyframes())
        return base;
    return boxAtTimeOrdered(orderedKeyframes(cue), base, timeMs);
}

Cue upsertKeyframe(const Cue &cue, double timeMs, const MaskBox &box)
{
    // On a cue whose end is before its start, the upper bound becomes the start, so every time
    // clamps to the start.
    const double time = std::clamp(timeMs, cue.startMs(), std::max(cue.startMs(), cue.endMs()));
    Json list = keyframeList(cue);

    auto near = std::find_if(list.begin(), list.end(),
                             [&](const Json &kf) { return std::abs(timeOf(kf) - time) < kKeyframeSnapMs; });
    // A keyframe within the snap distance is moved and reshaped instead of adding a second one
    // beside it. A non-object item never matches, so a new keyframe is appended.
    if (near != list.end() && near->is_object()) {
        setMember(*near, "timeMs", jsonNumber(time));
        setMember(*near, "box", maskBoxToJson(box));
    } else {
        const std::string stamp = std::to_string(wallClockMs());
        // The stretch before the first placed keyframe keeps the box the cue had.
        if (list.empty() && time > cue.startMs() && cue.hasBox())
            list.push_back(keyframeJson("kf-" + stamp + "-init", cue.startMs(), cue.box()));
        // Ids take the form "kf-<wall-clock ms>-<four characters>", so two keyframes added in the
        // same millisecond still differ.
        list.push_back(keyframeJson("kf-" + stamp + "-" + randomSuffix(), time, box));
    }
    orderByTime(list);

    Cue changed = cue;
    // The cue's own box is also set to the box just placed.
    changed.setBox(box);
    changed.set("keyframes", std::move(list));
    return changed;
}

Cue removeKeyframe(const Cue &cue, double timeMs)
{
    // A cue with no keyframes member comes back unchanged. A member that is not an array reads as
    // empty and is removed.
    if (!cue.json().contains("keyframes"))
        return cue;
    Json list = keyframeList(cue);
    Json kept = Json::array();
    for (const auto &kf : list)
        if (std::abs(timeOf(kf) - timeMs) > kKeyframeSnapMs)
            kept.push_back(kf);
    Cue changed = cue;
    if (kept.empty())
        changed.removeKeyframes();
    else
        changed.set("keyframes", std::move(kept));
    return changed;
}

Cue removeKeyframe(const Cue &cue, std::string_view keyframeId)
{
    if (!cue.json().contains("keyframes"))
        return cue;
    Json list = keyframeList(cue);
    Json kept = Json::array();
    for (const auto &kf : list)
        if (stringOr(kf, "id") != keyframeId)
            kept.push_back(kf);
    Cue changed = cue;
    if (kept.empty())
        changed.removeKeyframes();
    else
        changed.set("keyframes", std::move(kept));
    return changed;
}

std::vector<ResizeHandle> getResizeHandles(const MaskBox &box, double width, double height)
{
    const double X = box.x * width;
    const double Y = box.y * height;
    const double W = box.w * width;
    const double H = box.h * height;
    // The four corners come before the four edge midpoints, and the cursor names are CSS cursor
    // values. Example: x 0.5 with w 0.25 on a width of 800 puts "e" at 600.
    return {
        {"nw", X, Y, "nwse-resize"},         {"ne", X + W, Y, "nesw-resize"},
        {"se", X + W, Y + H, "nwse-resize"}, {"sw", X, Y + H, "nesw-resize"},
        {"n", X + W / 2, Y, "ns-resize"},    {"s", X + W / 2, Y + H, "ns-resize"},
        {"w", X, Y + H / 2, "ew-resize"},    {"e", X + W, Y + H / 2, "ew-resize"},
    };
}

std::optional<ResizeHandle> hitTestHandle(const std::vector<ResizeHandle> &handles, Point point,
                                          double tolerance)
{
    // The first handle within the tolerance wins, so a corner beats an edge midpoint near it. The
    // circle test includes its boundary.
    for (const auto &handle : handles) {
        const double dx = point.x - handle.x;
        const double dy = point.y - handle.y;
        if (dx * dx + dy * dy <= tolerance * tolerance)
            return handle;
    }
    return std::nullopt;
}

bool isPointInBox(const MaskBox &box, double width, double height, Point point)
{
    const double X = box.x * width;
    const double Y = box.y * height;
    // The edges count as inside, and all four sides are compared in pixels.
    return X <= point.x && point.x <= X + box.w * width && Y <= point.y && point.y <= Y + box.h * height;
}

MaskBox applyBoxDrag(const MaskBox &initial, std::string_view kind, Point start, Point current,
                     double minSize)
{
    // max before min, so the lower bound wins when a box is larger than the frame.
    auto clamp = [](double v, double lo, double hi) {
        return std::max(lo, std::min(hi, v));
    };
    const double dx = current.x - start.x;
    const double dy = current.y - start.y;

    if (kind == kMoveDrag) {
        MaskBox moved = initial;
        // The inner clamp keeps the box on the frame. Example: x 0.7 with w 0.2 and dx 0.3 stops
        // at 0.8. When w is above 1, the outer clamp to 0 wins.
        moved.x = clamp(clamp(initial.x + dx, 0, 1 - initial.w), 0, 1);
        moved.y = clamp(clamp(initial.y + dy, 0, 1 - initial.h), 0, 1);
        return moved;
    }

    // No box is allowed to shrink below 0.01 of the picture, whatever minSize is.
    const double m = std::max(0.01, minSize);
    double left = initial.x;
    double top = initial.y;
    double right = initial.x + initial.w;
    double bottom = initial.y + initial.h;
    const bool movesLeft = kind == "nw" || kind == "sw" || kind == "w";
    const bool movesTop = kind == "nw" || kind == "ne" || kind == "n";
    const bool movesRight = kind == "ne" || kind == "se" || kind == "e";
    const bool movesBottom = kind == "se" || kind == "sw" || kind == "s";
    // Each moving edge stops m short of the opposite edge and at the frame border. Example: "e" on
    // x 0.2 with w 0.3 and dx 0.6 stops right at 1, giving w 0.8.
    if (movesLeft)
        left = std::max(0.0, std::min(right - m, initial.x + dx));
    if (movesTop)
        top = std::max(0.0, std::min(bottom - m, initial.y + dy));
    if (movesRight)
        right = std::min(1.0, std::max(left + m, initial.x + initial.w + dx));
    if (movesBottom)
        bottom = std::min(1.0, std::max(top + m, initial.y + initial.h + dy));

    // The width is capped at 1 - left, then raised to at least m. An unknown kind moves no edge
    // and only has these limits applied.
    return MaskBox{clamp(left, 0, 1), clamp(top, 0, 1), std::max(m, std::min(1 - left, right - left)),
                   std::max(m, std::min(1 - top, bottom - top))};
}

} // namespace veilcast::model

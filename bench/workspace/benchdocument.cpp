/*
 * Builds the large synthetic project that the workspace benchmarks edit. Cue i takes its kind,
 * label, reason and severity from fixed tables, using i modulo each table's size. Its start,
 * length and mask box come from a generator with a fixed seed. Video cues also get their action's
 * parameter, and some of them get three keyframes.
 */
#include "bench/workspace/benchdocument.h"

#include "ui/model/cue.h"

#include <iterator>
#include <random>
#include <vector>

namespace veilcast::bench {

namespace {

struct Kind
{
    const char *type;
    const char *action;
    const char *category;
};

// There are seven kinds, so the cues with i % 7 equal to 4, 5 or 6 are the video ones.
constexpr Kind kKinds[]
    = {{"skip", "skip", "sex"},           {"audio", "mute", "language"}, {"audio", "bleep", "language"},
       {"audio", "duck", "violence"},     {"video", "blur", "nudity"},   {"video", "pixelate", "violence"},
       {"video", "blackout", "substance"}};

constexpr const char *kLabels[]
    = {"Bar fight",        "Shower scene",      "F-word, twice",     "Rolled cigarette",
       "Gunshot close-up", "Name on the badge", "Blood on the wall", "Tattoo on the arm"};

constexpr const char *kReasons[]
    = {"Strong language in the argument before the chase.", "Brief nudity; the scene still reads without it.",
       "Graphic injury shown in close-up for about two seconds.", "Drug use in the background of the party.",
       "A real person's name is legible on the document."};

constexpr const char *kSeverities[] = {"low", "medium", "high"};

} // namespace

std::string draggedCueId()
{
    // Index 4 is the first keyframed video cue (every third video cue from 0, kinds cycle by 7).
    return "cue-4";
}

model::Project bigProject(int count)
{
    // With a fixed seed, two calls with the same count build the same cues, which lets Studio find
    // its dragged cue in one call and open another.
    std::mt19937 random(42);
    // Starts stop 10,000 ms before the end and lengths stay under 8,000 ms, so every cue ends
    // before kFilmMs; corners below 0.7 and sides below 0.3 keep x + w and y + h under 1.
    std::uniform_real_distribution<double> start(0, kFilmMs - 10000), length(500, 8000), corner(0, 0.7),
        side(0.05, 0.3);
    std::vector<model::Cue> cues;
    cues.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Kind &kind = kKinds[i % std::size(kKinds)];
        const double s = start(random);
        model::Cue cue
            = model::Cue::make("cue-" + std::to_string(i), kind.type, kind.action, s, s + length(random),
                               kind.category, kSeverities[i % std::size(kSeverities)]);
        cue.setLabel(kLabels[i % std::size(kLabels)]).setReason(kReasons[i % std::size(kReasons)]);
        const std::string action = kind.action;
        if (action == "duck")
            cue.setParam("duckRatio", 0.2);
        if (std::string(kind.type) == "video") {
            const model::MaskBox box{corner(random), corner(random), side(random), side(random)};
            cue.setBox(box);
            if (action == "blur")
                cue.setParam("blurRadius", 30);
            else if (action == "pixelate")
                cue.setParam("pixelBlockSize", 20);
            // In each run of 21 cues the first seven pass this test, and among those the video
            // cues (i % 7 from 4 to 6) are keyframed, which is a third of all video cues.
            if ((i / 7) % 3 == 0)
                cue.setKeyframes({{"k1", s, box},
                                  {"k2", s + 400, {box.x + 0.05, box.y, box.w, box.h}},
                                  {"k3", s + 900, {box.x + 0.1, box.y + 0.05, box.w, box.h}}});
        }
        cues.push_back(std::move(cue));
    }
    model::Project project;
    project.setTitle("Night Shift (2h feature)").setSourceFile("night_shift.mkv").setDurationMs(kFilmMs);
    project.setCues(std::move(cues));
    return project;
}

} // namespace veilcast::bench

/*
 * Turns a project into document text and back, and derives the file names a document is saved
 * under. serializeProject prints the project's JSON after rewriting whole-valued floats as
 * integers, and parseProject reads text through the non-throwing JSON reader and checks the root's
 * shape before handing it to Project::fromJson. Both name helpers end in ".censor.json".
 * demoProject and freshProject first build a root JSON value and pass it through
 * Project::fromJson. demoProject then replaces the empty cue list with its own cues.
 */
#include "ui/model/document.h"

#include "ui/model/identity.h"
#include "ui/model/jsonreader.h"

#include <QString>

namespace veilcast::model {

std::string serializeProject(const Project &project)
{
    Json root = project.toJson();
    // A start time held as 8000.0 prints as 8000, so a value written as a float and the same value
    // written as an integer give the same text.
    normaliseNumbers(root);
    // ensure_ascii is false, so non-ASCII titles stay as UTF-8 bytes. The replace handler puts
    // U+FFFD in place of invalid UTF-8 instead of throwing.
    return root.dump(2, ' ', false, Json::error_handler_t::replace);
}

Result<Project> parseProject(std::string_view text)
{
    auto read = readJsonText(text);
    if (!read)
        return fail(kInvalidDocumentPrefix + read.error());
    const Json &root = *read;
    if (!root.is_object())
        return fail(kInvalidDocumentMessage);
    auto metadata = root.find("metadata");
    auto cues = root.find("cues");
    // Under isTruthy an empty metadata object passes, but null, false, 0 or "" fail. An empty cues
    // array is accepted.
    if (metadata == root.end() || !isTruthy(*metadata) || cues == root.end() || !cues->is_array())
        return fail(kInvalidDocumentMessage);
    return Project::fromJson(root);
}

std::string downloadFileName(std::string_view title)
{
    // Lower-casing is Unicode-aware and may change the number of code units (U+0130 becomes two).
    const QString lowered = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).toLower();
    std::string name;
    // The 12 extra bytes are the length of the ".censor.json" suffix.
    name.reserve(static_cast<size_t>(lowered.size()) + 12);
    // The loop walks UTF-16 code units, not characters, so a character outside the BMP becomes two
    // underscores. Example: "Mein Film!" gives "mein_film_", and "é" gives "_".
    for (QChar unit : lowered) {
        char16_t c = unit.unicode();
        bool keep = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        // Only ASCII code units are kept, so narrowing to char loses nothing.
        name.push_back(keep ? static_cast<char>(c) : '_');
    }
    return name + ".censor.json";
}

std::string companionFileName(std::string_view videoFileName)
{
    auto dot = videoFileName.rfind('.');
    // A leading dot is not taken as an extension: ".mp4" keeps its whole name. "clip.final.mp4"
    // gives "clip.final", and "clip" stays "clip".
    std::string_view stem
        = (dot == std::string_view::npos || dot == 0) ? videoFileName : videoFileName.substr(0, dot);
    return std::string(stem) + ".censor.json";
}

namespace {

Cue demoCue(const char *id, const char *type, const char *action, double start, double end,
            const char *category, const char *severity, const char *label, const char *reason)
{
    // Every demo cue goes through the same factory and is then labelled, given a reason and
    // enabled.
    Cue cue = Cue::make(id, type, action, start, end, category, severity);
    cue.setLabel(label).setReason(reason).setEnabled(true);
    return cue;
}

} // namespace

Project demoProject()
{
    // The cue list starts empty because setCues below fills it with the demo cues.
    Json root{{"$schema", identity::kSchemaUrl},
              {"version", "1.0"},
              {"metadata", Json{{"title", "Action Movie Trailer (Family Edit)"},
                                {"durationMs", 45000},
                                {"fps", 30},
                                {"sourceFile", "action_sample.mp4"}}},
              {"cues", Json::array()}};
    Project project = Project::fromJson(root);

    std::vector<Cue> cues;
    cues.push_back(demoCue("cue-skip-1", "skip", "skip", 8000, 13000, "violence", "high",
                           "Graphic combat sequence",
                           "Contains intense physical violence and blood splatter"));
    cues.push_back(demoCue("cue-audio-1", "audio", "bleep", 16500, 17800, "profanity", "medium",
                           "Expletive in dialogue", "F-bomb during car chase scene"));
    // Box values are fractions of the picture: x 0.35 with w 0.3 puts the right edge at 0.65.
    cues.push_back(demoCue("cue-video-1", "video", "blur", 22000, 28000, "nudity", "high",
                           "Swimsuit wardrobe malfunction", "Exposed skin region on right side")
                       .setBox({0.35, 0.25, 0.3, 0.45})
                       .setParam("blurRadius", 30));
    cues.push_back(demoCue("cue-video-2", "video", "pixelate", 32000, 36500, "sensitive_pii", "critical",
                           "License plate & phone number", "Avoid displaying private personal info on screen")
                       .setBox({0.55, 0.65, 0.35, 0.25})
                       .setParam("pixelBlockSize", 20));
    cues.push_back(demoCue("cue-audio-2", "audio", "mute", 38500, 40000, "profanity", "low", "Mild swearing",
                           "Mild profanity in background shout"));
    project.setCues(std::move(cues));
    return project;
}

Project freshProject(std::string title, std::string sourceFile)
{
    // Duration starts at 0 and no fps is given; only the title and source file come from the
    // caller.
    Json root{{"$schema", identity::kSchemaUrl},
              {"version", "1.0"},
              {"metadata",
               Json{{"title", std::move(title)}, {"durationMs", 0}, {"sourceFile", std::move(sourceFile)}}},
              {"cues", Json::array()}};
    return Project::fromJson(root);
}

} // namespace veilcast::model

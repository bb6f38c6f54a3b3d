/*
 * Helpers shared by the export tests: cue() and project() build documents with defaults filled in,
 * hostileProject() puts kHostileText into every text field, and dataPath() and tool() locate the
 * golden files and installed programs.
 */
#pragma once

#include "tests/support/process.h"
#include "tests/support/tempdir.h"
#include "ui/model/project.h"

#include <QStandardPaths>

#include <string>
#include <vector>

namespace veilcast::exporttest {

using model::Cue;
using model::Json;
using model::Project;

// Each call takes a new id "cue-N" from one counter shared by all callers, so ids are unique
// within a run but depend on how many cues were made before; the last argument is always "high".
inline Cue cue(const std::string &type, const std::string &action, double startMs, double endMs,
               const std::string &category = "profanity")
{
    static int counter = 0;
    return Cue::make("cue-" + std::to_string(++counter), type, action, startMs, endMs, category, "high");
}

// The defaults are the title "Film", the source "film.mp4" and a length of 60 s.
inline Project project(std::vector<Cue> cues, const std::string &title = "Film",
                       const std::string &source = "film.mp4", double durationMs = 60000)
{
    Project p;
    p.setTitle(title).setSourceFile(source).setDurationMs(durationMs);
    p.setCues(std::move(cues));
    return p;
}

// Text that has broken generated files before: string and comment closers of every kind,
// quotes, backslashes, line breaks, markup and override blocks.
inline const std::string kHostileText
    = "]==] ]] \" ' \\ \\\" \n--[[ x\r\n<b>&amp;</b> {\\p1}m 0 0 l 9 0{\\p0} \\N ; ,$(id)`id`";

// The fourth cue also uses the text as its action, and the document title is set to it as well.
inline Project hostileProject()
{
    std::vector<Cue> cues;
    cues.push_back(cue("skip", "skip", 1000, 2000, kHostileText).setLabel(kHostileText));
    cues.push_back(
        cue("audio", "mute", 3000, 4000, kHostileText).setLabel(kHostileText).setReason(kHostileText));
    cues.push_back(
        cue("video", "blackout", 500, 900, kHostileText).setBox({0.1, 0.1, 0.2, 0.2}).setLabel(kHostileText));
    cues.push_back(cue("skip", kHostileText, 4500, 4800, kHostileText));
    return project(std::move(cues), kHostileText, "clip.mkv", 6000);
}

inline std::string dataPath(const std::string &name)
{
    return std::string(VEILCAST_SOURCE_DIR) + "/tests/data/export/" + name;
}

inline QString tool(const char *name)
{
    // Empty when no such program is found on the PATH.
    return QStandardPaths::findExecutable(QString::fromUtf8(name));
}

} // namespace veilcast::exporttest

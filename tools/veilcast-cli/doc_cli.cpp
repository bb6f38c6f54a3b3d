/*
 * runDoc handles three actions. "demo" prints the serialized demo project. "format" parses a file
 * and prints it serialized again. "check" parses a file and reports each finding on stderr, still
 * with exit 0. Any other action, or the wrong number of arguments, is a usage error with exit 2.
 */
#include "tools/veilcast-cli/cli.h"
#include "ui/export/core/textsafety.h"
#include "ui/model/document.h"
#include "ui/model/documentcheck.h"

#include <cstdio>

namespace veilcast::cli {

int runDoc(const Args &args)
{
    const std::string action = args.empty() ? std::string() : args[0];
    if (action == "demo" && args.size() == 1) {
        std::printf("%s\n", model::serializeProject(model::demoProject()).c_str());
        return 0;
    }
    if ((action == "check" || action == "format") && args.size() == 2) {
        auto text = readTextFile(args[1]);
        if (!text)
            return failure(text.error());
        auto project = model::parseProject(*text);
        if (!project)
            return failure(project.error());
        if (action == "format") {
            std::printf("%s\n", model::serializeProject(*project).c_str());
            return 0;
        }
        // What the readers will not take as written is kept, not an error: say where and why.
        for (const model::DocumentFinding &finding : model::checkDocument(*project)) {
            // cueIndex counts from zero and is shown counting from one. A finding without a cue is
            // about the metadata. printableLine keeps the document's text to one terminal line.
            const std::string where = finding.cueIndex ? "cue " + std::to_string(*finding.cueIndex + 1) + " ("
                                                             + exporters::printableLine(finding.cueId) + ")"
                                                       : std::string("metadata");
            std::fprintf(stderr, "%s: %s\n", where.c_str(), exporters::printableLine(finding.text).c_str());
        }
        return 0;
    }
    return usageError("Usage: veilcast-cli doc check FILE | doc format FILE | doc demo");
}

} // namespace veilcast::cli

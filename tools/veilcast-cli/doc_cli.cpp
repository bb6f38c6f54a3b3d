#include "tools/veilcast-cli/cli.h"
#include "ui/model/censorplan.h"
#include "ui/model/document.h"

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
        // A cue the studio cannot apply is kept, not an error: say which and why.
        const model::CensorPlan plan = model::CensorPlan::build(*project);
        for (const model::PlanWarning &warning : plan.warnings())
            std::fprintf(stderr, "cue %zu (%s): %s\n", warning.cueIndex + 1,
                         plan.cues()[warning.cueIndex].id.c_str(), warning.text.c_str());
        return 0;
    }
    return usageError("Usage: veilcast-cli doc check FILE | doc format FILE | doc demo");
}

} // namespace veilcast::cli

#pragma once

#include "ui/model/project.h"
#include "ui/model/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace veilcast::exporters {

// One format of the player export dialog, in tab order.
struct PlayerExportFormat
{
    std::string id; // "ass_subs", "vlc_xspf", "vlc_lua", "mpv_ext", "davinci_edl"
    std::string tabText;
    std::string tabBadge; // may be empty
    std::string mimeType;
    std::string title;
    std::string badge;
    std::vector<std::string> instructions;
};

const std::vector<PlayerExportFormat> &playerExportFormats();
const PlayerExportFormat *findPlayerExportFormat(std::string_view id);

// The name the exports are saved under: the Project's source file name, else its title, else
// "veilcast_export", without its last extension.
std::string exportBaseName(const model::Project &project);

// The file name a format is saved under.
std::string exportFileName(std::string_view formatId, const model::Project &project);

// The text of a format, from the current Project; fails with the generator's message.
Result<std::string> generatePlayerExport(std::string_view formatId, const model::Project &project);

} // namespace veilcast::exporters

#pragma once

#include "src/lib/app_launch_state.h"
#include "src/lib/player_folders.h"
#include "ui/model/json.h"
#include "ui/model/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace veilcast::host {

using Json = model::Json;

// Subtitle files of 5 MiB and more are left out of a media description.
inline constexpr std::uintmax_t kMaxSubtitleBytes = 5 * 1024 * 1024 - 1;
// A censor document is a few hundred bytes per cue; one beyond this is not one the studio wrote.
inline constexpr std::uintmax_t kMaxDocumentBytes = 64 * 1024 * 1024;

Json get_launch_media_path(AppLaunchState &state);
Result<Json> load_media_info(const std::string &videoPath);
Result<std::string> save_companion_sidecar(const std::string &videoPath, std::string_view content);
Result<std::string> install_mpv_extension(Platform platform, const EnvLookup &env,
                                          std::string_view luaContent, std::string_view glslContent);
// Writes the companion interface script into VLC's lua/intf folder first, then the extension
// into lua/extensions: the extension alone never acts during playback. Without an interface script
// the studio's own goes there, carrying the rules of a studio-made extension.
Result<std::string> install_vlc_lua_extension(Platform platform, const EnvLookup &env,
                                              std::string_view content,
                                              std::optional<std::string_view> interfaceContent);

// The one entry the UI calls: a command name and JSON arguments in, a JSON value or the exact
// error text out. Commands run one at a time and keep no state beyond the launch path.
class HostCommands
{
public:
    HostCommands(AppLaunchState &launchState, Platform platform, EnvLookup env);

    Result<Json> invoke(std::string_view command, const Json &args);

private:
    AppLaunchState &m_launchState;
    Platform m_platform;
    EnvLookup m_env;
};

} // namespace veilcast::host

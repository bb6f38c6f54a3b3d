/*
 * Carries out the commands the UI sends by name. HostCommands::invoke matches the command, takes
 * its required string arguments from the JSON object and passes them to the free functions, which
 * return either JSON or a path that is then wrapped as a JSON string. load_media_info describes a
 * video, or a censor document together with the video beside it, and adds the companion document
 * and the readable subtitle files from the same folder. save_companion_sidecar and the two
 * installers write only through write_file_atomically. Reads go through read_whole_file with a
 * size cap. The launch path is handed out once through the shared AppLaunchState.
 */
#include "src/lib/host_commands.h"

#include "src/lib/file_io.h"
#include "ui/export/core/vlcextension.h"
#include "ui/model/document.h"
#include "ui/model/jsonreader.h"
#include "ui/model/text.h"
#include "ui/subtitles/core/mediaextensions.h"

#include <system_error>

namespace veilcast::host {

namespace fs = std::filesystem;

namespace {

// Letter case is ignored, so "Clip.CENSOR.JSON" counts as a censor document both when loading and
// when choosing where to save.
bool endsWithCensorJson(std::string_view path)
{
    return text::endsWithIgnoringAsciiCase(path, ".censor.json");
}

// Paths go into JSON as text. Bytes that are not valid UTF-8 are replaced instead of failing, so
// any name on disk still gives a string.
std::string lossyName(const fs::path &path)
{
    return text::lossyUtf8(path.string());
}

// Fails when `args` is not an object, lacks the key, or holds a value that is not a string. For a
// missing "videoPath" in load_media_info the text is "invalid args `videoPath` for command
// `load_media_info`: command load_media_info missing required key videoPath".
Result<std::string> stringArgument(const Json &args, const char *command, const char *key)
{
    if (!args.is_object() || !args.contains(key))
        return fail(std::string("invalid args `") + key + "` for command `" + command + "`: command "
                    + command + " missing required key " + key);
    const Json &value = args[key];
    if (!value.is_string())
        return fail(std::string("invalid args `") + key + "` for command `" + command
                    + "`: invalid type: expected a string");
    return value.get<std::string>();
}

// On success the result is the written path as text, which the installers pass back to the UI as
// the place the file went.
Result<std::string> writeInstalled(const fs::path &target, std::string_view content, const char *what)
{
    if (auto written = write_file_atomically(target, content); !written)
        return fail(std::string("Failed to write ") + what + ": " + written.error());
    return lossyName(target);
}

// create_directories makes every missing parent. A folder that already exists is not an error.
// Only a reported error code fails, and its message is appended to the caller's prefix.
Status createFolder(const fs::path &folder, const char *failure)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return fail(std::string(failure) + ec.message());
    return ok();
}

} // namespace

// take() empties the state, so only the first call after launch gets the path and every later call
// returns JSON null.
Json get_launch_media_path(AppLaunchState &state)
{
    auto path = state.take();
    return path ? Json(*path) : Json(nullptr);
}

Result<Json> load_media_info(const std::string &videoPath)
{
    std::error_code ec;
    // exists() with an error code gives false on an error as well, so a path that cannot be
    // checked is reported as missing.
    if (!fs::exists(videoPath, ec))
        return fail("File does not exist: " + videoPath);

    const bool isCensorJson = endsWithCensorJson(videoPath);
    fs::path video(videoPath);
    // Stays JSON null when no companion document is found or readable.
    Json companion = nullptr;

    if (isCensorJson) {
        // A document opened directly must be readable, within the size cap and UTF-8, or the whole
        // load fails. A document found beside a video is only optional further down.
        auto text = read_whole_file(videoPath, kMaxDocumentBytes);
        if (!text)
            return fail("Failed to read censor json: " + text.error());
        if (model::looksLikeUtf16(*text))
            return fail("Failed to read censor json: the text is UTF-16; save it as UTF-8");
        if (!text::isValidUtf8(*text))
            return fail("Failed to read censor json: stream did not contain valid UTF-8");
        companion = *text;

        fs::path document(videoPath);
        std::string stem = document.stem().string();
        // Seven is the length of ".censor", and "longer than seven" leaves a non-empty base. For
        // "/m/clip.censor.json" the stem is "clip.censor" and the base "clip". Candidates are
        // tried in the order of mediaExtensions and the first that exists wins. When none exists,
        // `video` stays the document's own path.
        if (document.has_parent_path() && stem.size() > 7 && stem.ends_with(".censor")) {
            std::string base = stem.substr(0, stem.size() - 7);
            for (std::string_view extension :
                 subtitles::mediaExtensions(subtitles::MediaUse::CompanionVideo)) {
                fs::path candidate = document.parent_path() / (base + "." + std::string(extension));
                if (fs::exists(candidate, ec)) {
                    video = candidate;
                    break;
                }
            }
        }
    }

    // When no video was found these describe the document itself, e.g. title "clip.censor".
    const std::string filename = video.has_filename() ? lossyName(video.filename()) : std::string();
    const std::string title = video.has_filename() ? lossyName(video.stem()) : std::string();
    // A size that cannot be read is reported as 0, not as an error.
    std::uintmax_t size = fs::file_size(video, ec);
    if (ec)
        size = 0;

    Json subtitles = Json::array();
    // A bare name such as "clip.mp4" has no parent path, so no companion document and no subtitles
    // are looked for.
    if (video.has_parent_path()) {
        const fs::path folder = video.parent_path();
        if (!isCensorJson) {
            // For a plain video the document "<stem>.censor.json" beside it is optional: a
            // missing, oversized or non-UTF-8 file simply leaves `companion` null.
            auto text = read_whole_file(folder / (video.stem().string() + ".censor.json"), kMaxDocumentBytes);
            if (text && text::isValidUtf8(*text))
                companion = *text;
        }
        // The scan stops at the first iteration error and keeps the subtitles gathered so far. The
        // order follows the directory listing.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entryError;
            // Entries that are not regular files, or whose type cannot be read, are passed over.
            if (!it->is_regular_file(entryError) || entryError)
                continue;
            std::string name = it->path().filename().string();
            if (!subtitles::hasMediaExtension(name, subtitles::MediaUse::Subtitle))
                continue;
            // Files of kMaxSubtitleBytes + 1 bytes or more fail the read and are skipped, as are
            // files that are not UTF-8.
            auto content = read_whole_file(it->path(), kMaxSubtitleBytes);
            if (!content || !text::isValidUtf8(*content))
                continue;
            subtitles.push_back(Json{{"filename", text::lossyUtf8(name)}, {"content", std::move(*content)}});
        }
    }

    return Json{{"video_path", lossyName(video)},
                {"filename", filename},
                {"title", title},
                {"file_size", size},
                {"is_censor_json", isCensorJson},
                {"companion_sidecar_json", std::move(companion)},
                {"companion_subtitles", std::move(subtitles)}};
}

// The target is the given path when it already names a censor document. Otherwise it is
// "<stem>.censor.json" in the video's folder, e.g. "/m/clip.mp4" becomes "/m/clip.censor.json".
Result<std::string> save_companion_sidecar(const std::string &videoPath, std::string_view content)
{
    fs::path video(videoPath);
    // A bare file name with no folder is refused rather than written relative to the working
    // directory.
    if (!video.has_parent_path() || video.parent_path().empty())
        return fail("Invalid video directory");
    if (!video.has_stem() || video.stem().empty())
        return fail("Invalid video filename");
    fs::path target = endsWithCensorJson(videoPath)
                          ? video
                          : video.parent_path() / (video.stem().string() + ".censor.json");
    // A document the studio could read is never replaced by one it could not (an empty text after a
    // failed export, a truncated paste): that would lose the user's work for nothing.
    if (auto incoming = model::parseProject(content); !incoming) {
        // The existing file is only read when the new content fails to parse. If that file is
        // missing, unreadable or also unparseable, the write goes ahead.
        auto present = read_whole_file(target, kMaxDocumentBytes);
        if (present && model::parseProject(*present))
            return fail("Failed to write companion sidecar " + lossyName(target)
                        + ": the new content is not a censor document (" + incoming.error()
                        + "); the saved document was kept");
    }
    if (auto written = write_file_atomically(target, content); !written)
        return fail("Failed to write companion sidecar " + lossyName(target) + ": " + written.error());
    return lossyName(target);
}

// Both folders are created before either file is written. The script goes first, then the shader.
Result<std::string> install_mpv_extension(Platform platform, const EnvLookup &env,
                                          std::string_view luaContent, std::string_view glslContent)
{
    auto folders = mpv_folders(platform, env);
    if (!folders)
        return fail(folders.error());
    if (auto made = createFolder(folders->scripts, "Failed to create mpv scripts folder: "); !made)
        return fail(made.error());
    if (auto made = createFolder(folders->shaders, "Failed to create mpv shaders folder: "); !made)
        return fail(made.error());
    auto script = writeInstalled(folders->scripts / "veilcast.lua", luaContent, "veilcast.lua");
    if (!script)
        return script;
    // A failed shader write returns its error even though the script is already in place.
    if (auto shader = writeInstalled(folders->shaders / "veilcast.glsl", glslContent, "veilcast.glsl");
        !shader)
        return shader;
    // The reported path is the script's, not the shader's.
    return script;
}

Result<std::string> install_vlc_lua_extension(Platform platform, const EnvLookup &env,
                                              std::string_view content,
                                              std::optional<std::string_view> interfaceContent)
{
    // The studio's interface is derived from the extension text only when none was given.
    // Otherwise `ownInterface` stays empty and value_or picks the given text.
    const std::string ownInterface
        = interfaceContent ? std::string() : exporters::vlcInterfaceForExtension(content);
    auto folder = vlc_extensions_folder(platform, env);
    if (!folder)
        return fail(folder.error());
    // The interface folder sits beside the extensions folder, e.g. ".../lua/extensions" gives
    // ".../lua/intf".
    const fs::path interfaces = folder->parent_path() / "intf";
    if (auto made = createFolder(interfaces, "Failed to create VLC interface folder: "); !made)
        return fail(made.error());
    // A failed interface write returns before the extension is written, so no extension is
    // installed without its interface.
    if (auto written = writeInstalled(interfaces / "veilcast_intf.lua",
                                      interfaceContent.value_or(ownInterface), "veilcast_intf.lua");
        !written)
        return written;
    if (auto made = createFolder(*folder, "Failed to create VLC extensions folder: "); !made)
        return fail(made.error());
    // The result is the extension's path.
    return writeInstalled(*folder / "veilcast.lua", content, "veilcast.lua");
}

// Only a reference to the launch state is kept, so that state must outlive this object.
HostCommands::HostCommands(AppLaunchState &launchState, Platform platform, EnvLookup env)
    : m_launchState(launchState)
    , m_platform(platform)
    , m_env(std::move(env))
{}

Result<Json> HostCommands::invoke(std::string_view command, const Json &args)
{
    // Turns a returned path into a JSON string and passes an error through unchanged.
    auto asJson = [](Result<std::string> result) -> Result<Json> {
        if (!result)
            return fail(result.error());
        return Json(std::move(result).value());
    };

    // Takes no arguments; `args` is not looked at.
    if (command == "get_launch_media_path")
        return get_launch_media_path(m_launchState);

    if (command == "load_media_info") {
        auto path = stringArgument(args, "load_media_info", "videoPath");
        if (!path)
            return fail(path.error());
        return load_media_info(*path);
    }
    if (command == "save_companion_sidecar") {
        auto path = stringArgument(args, "save_companion_sidecar", "videoPath");
        if (!path)
            return fail(path.error());
        auto content = stringArgument(args, "save_companion_sidecar", "content");
        if (!content)
            return fail(content.error());
        return asJson(save_companion_sidecar(*path, *content));
    }
    if (command == "install_mpv_extension") {
        auto lua = stringArgument(args, "install_mpv_extension", "luaContent");
        if (!lua)
            return fail(lua.error());
        auto glsl = stringArgument(args, "install_mpv_extension", "glslContent");
        if (!glsl)
            return fail(glsl.error());
        return asJson(install_mpv_extension(m_platform, m_env, *lua, *glsl));
    }
    if (command == "install_vlc_lua_extension") {
        auto content = stringArgument(args, "install_vlc_lua_extension", "content");
        if (!content)
            return fail(content.error());
        // The interface script is optional: without it the studio's own goes beside the extension.
        if (!args.contains("interfaceContent"))
            return asJson(install_vlc_lua_extension(m_platform, m_env, *content, std::nullopt));
        // A key that is present must hold a string. Even a null value fails here instead of
        // counting as no script.
        auto interfaceContent = stringArgument(args, "install_vlc_lua_extension", "interfaceContent");
        if (!interfaceContent)
            return fail(interfaceContent.error());
        return asJson(install_vlc_lua_extension(m_platform, m_env, *content, *interfaceContent));
    }
    // Any other name fails with e.g. "command foo not found".
    return fail("command " + std::string(command) + " not found");
}

} // namespace veilcast::host

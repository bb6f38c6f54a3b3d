/*
 * Finds and opens the tracker shared library at run time, checks its entry point and interface
 * version, and wraps the trackers it creates. load searches the candidate folders in order and
 * hands the first regular file it finds to loadFile, which keeps the dlopen handle for the life of
 * the TrackerModule. Each RegionFollower holds a shared_ptr to that module, so the library stays
 * mapped until every tracker made from it is destroyed. start creates the tracker on the first
 * picture, and follow updates it with each later one.
 */
#include "ui/assist/engine/trackermodule.h"

#include "ui/assist/core/assisttexts.h"

#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <vector>

namespace veilcast::assist {

namespace {

// Candidate folders in search order: the executable's own folder, then its ../lib/veilcast, then
// the build-time plugin folder. When /proc/self/exe cannot be read, only the last folder is
// searched.
std::vector<std::filesystem::path> moduleFolders()
{
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        folders.push_back(self.parent_path());
        folders.push_back(self.parent_path() / ".." / "lib" / "veilcast");
    }
    folders.emplace_back(VEILCAST_PLUGIN_DIR);
    return folders;
}

} // namespace

Result<std::shared_ptr<const TrackerModule>> TrackerModule::load()
{
    for (const auto &folder : moduleFolders()) {
        const std::filesystem::path file = folder / kVeilcastTrackerModule;
        std::error_code error;
        // The first folder that holds a regular file wins. If that file then fails to load, the
        // search ends with its error and the later folders are not tried.
        if (std::filesystem::is_regular_file(file, error))
            return loadFile(file.string());
    }
    return fail(trackingUnavailable(std::string(kVeilcastTrackerModule) + " is not installed"));
}

Result<std::shared_ptr<const TrackerModule>> TrackerModule::loadFile(const std::string &file)
{
    // RTLD_NOW resolves every symbol when the library opens, so a module with a missing dependency
    // fails here and not partway through tracking.
    void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *reason = dlerror();
        return fail(trackingUnavailable(reason ? reason : file));
    }
    using Entry = const VeilcastTrackerApi *(*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kVeilcastTrackerSymbol));
    const VeilcastTrackerApi *api = entry ? entry() : nullptr;
    // A missing entry symbol, a null table or another interface version each close the library
    // again before failing, so no handle stays open.
    if (!api || api->version != kVeilcastTrackerApiVersion) {
        dlclose(handle);
        return fail(trackingUnavailable(file + " is not a tracker module of this version"));
    }
    return std::shared_ptr<const TrackerModule>(new TrackerModule(handle, api));
}

TrackerModule::~TrackerModule()
{
    dlclose(m_handle);
}

Result<std::unique_ptr<RegionFollower>> RegionFollower::start(std::shared_ptr<const TrackerModule> module,
                                                              const media::VideoFrame &first,
                                                              const PixelBox &box)
{
    // The box is rounded to whole pixels as x, y, width, height. lround rounds halves away from
    // zero, so 10.5 becomes 11.
    const int rect[4] = {static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
                         static_cast<int>(std::lround(box.w)), static_cast<int>(std::lround(box.h))};
    // Zero-filled, so the message is empty when the module writes no reason.
    char error[256] = {};
    void *tracker = module->api().create(first.pixels.data(), first.width, first.height, first.stride, rect,
                                         error, sizeof error);
    if (!tracker)
        return fail(std::string("The tracker cannot start: ") + error);
    return std::unique_ptr<RegionFollower>(new RegionFollower(std::move(module), tracker));
}

RegionFollower::~RegionFollower()
{
    m_module->api().destroy(m_tracker);
}

std::optional<PixelBox> RegionFollower::follow(const media::VideoFrame &picture)
{
    // update fills rect only when it succeeds. A false return means the region was lost and is
    // reported as nothing.
    int rect[4] = {};
    if (!m_module->api().update(m_tracker, picture.pixels.data(), picture.width, picture.height,
                                picture.stride, rect))
        return std::nullopt;
    return PixelBox{static_cast<double>(rect[0]), static_cast<double>(rect[1]), static_cast<double>(rect[2]),
                    static_cast<double>(rect[3])};
}

} // namespace veilcast::assist

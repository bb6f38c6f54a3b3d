/*
 * Decides whether a folder is reachable only by the current user, and obtains such a folder for
 * per-user runtime files. It prefers the given runtime folder; otherwise it creates or vets a
 * uid-named folder under the temporary folder and rechecks it with the same test. peer_user_id
 * reads the kernel's credentials for the other end of a local socket.
 */
#include "src/lib/private_folder.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veilcast::host {

namespace fs = std::filesystem;

bool is_private_folder(const fs::path &folder)
{
    struct stat info = {};
    // lstat, not stat, so a symbolic link is judged as itself and fails the folder test instead of
    // passing for its target.
    if (::lstat(folder.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

Result<fs::path> private_runtime_folder(const std::optional<std::string> &runtimeFolder,
                                        const fs::path &temporaryFolder)
{
    if (runtimeFolder && !runtimeFolder->empty() && fs::path(*runtimeFolder).is_absolute()
        && is_private_folder(*runtimeFolder))
        return fs::path(*runtimeFolder);

    const fs::path folder = temporaryFolder / ("veilcast-" + std::to_string(::getuid()));
    // EEXIST is let through because an earlier start may have made the folder; the checks below
    // decide whether it can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("cannot create " + folder.string() + ": " + std::strerror(errno));
    struct stat info = {};
    if (::lstat(folder.c_str(), &info) != 0)
        return fail("cannot read " + folder.string() + ": " + std::strerror(errno));
    // A name in a shared folder may have been taken first by someone else.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return fail(folder.string() + " is not a folder of this user");
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return fail("cannot make " + folder.string() + " private: " + std::strerror(errno));
    if (!is_private_folder(folder))
        return fail(folder.string() + " is not private");
    return folder;
}

std::optional<unsigned> peer_user_id(int socketDescriptor)
{
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return static_cast<unsigned>(credentials.uid);
}

} // namespace veilcast::host

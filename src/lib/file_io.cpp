#include "src/lib/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace veilcast::host {

namespace {

std::string systemError(int code)
{
    return std::strerror(code);
}

struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string temporaryName(const std::filesystem::path &target)
{
    std::random_device device;
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix.push_back(kAlphabet[device() % 36]);
    return "." + target.filename().string() + "." + suffix + ".tmp";
}

} // namespace

Result<std::string> read_whole_file(const std::filesystem::path &path, std::optional<std::uintmax_t> maxBytes)
{
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return fail(systemError(errno));
    struct stat info = {};
    {};
    if (::fstat(file.fd, &info) != 0)
        return fail(systemError(errno));
    if (S_ISDIR(info.st_mode))
        return fail(systemError(EISDIR));
    if (maxBytes && static_cast<std::uintmax_t>(info.st_size) > *maxBytes)
        return fail(systemError(EFBIG));
    std::string content;
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemError(errno));
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<size_t>(got));
        if (maxBytes && content.size() > *maxBytes)
            return fail(systemError(EFBIG));
    }
    return content;
}

Status write_file_atomically(const std::filesystem::path &target, std::string_view content)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::filesystem::path temporary = folder / temporaryName(target);

    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    mode_t mode = 0666;
    struct stat existing = {};
    bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        return fail(systemError(EISDIR));

    Fd file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)};
    if (file.fd < 0)
        return fail(systemError(errno));
    auto abandon = [&](int code) {
        ::unlink(temporary.c_str());
        return Status(fail(systemError(code)));
    };
    if (replacing)
        ::fchmod(file.fd, existing.st_mode & 07777);

    const char *data = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t wrote = ::write(file.fd, data, left);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        data += wrote;
        left -= static_cast<size_t>(wrote);
    }
    if (::fsync(file.fd) != 0)
        return abandon(errno);
    int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0)
        return abandon(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return abandon(errno);
    return ok();
}

} // namespace veilcast::host

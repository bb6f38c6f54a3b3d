#include "src/lib/file_io.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace veilcast::host {

namespace fs = std::filesystem;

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

std::string temporaryName(const fs::path &target)
{
    std::random_device device;
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix.push_back(kAlphabet[device() % 36]);
    return "." + target.filename().string() + "." + suffix + ".tmp";
}

// While alive, a write beyond the process's file-size limit fails with EFBIG in this thread instead
// of the signal ending the process (which would leave the temporary file behind). The signal it
// raises is taken back before the previous mask returns; other threads are not touched.
class FileSizeSignalHeld
{
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_previous);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGXFSZ) == 1;
    }
    ~FileSizeSignalHeld()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!m_wasPending && sigismember(&pending, SIGXFSZ) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&m_set, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld &) = delete;
    FileSizeSignalHeld &operator=(const FileSizeSignalHeld &) = delete;

private:
    sigset_t m_set;
    sigset_t m_previous;
    bool m_wasPending = false;
};

} // namespace

Result<std::string> read_whole_file(const fs::path &path, std::optional<std::uintmax_t> maxBytes,
                                    Readable readable)
{
    // Non-blocking, so that opening a FIFO nobody writes returns at once.
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0)
        return fail(systemError(errno));
    struct stat info = {};
    if (::fstat(file.fd, &info) != 0)
        return fail(systemError(errno));
    if (S_ISDIR(info.st_mode))
        return fail(systemError(EISDIR));
    const bool regular = S_ISREG(info.st_mode);
    if (!regular && !(readable == Readable::RegularOrPipe && S_ISFIFO(info.st_mode)))
        return fail(kNotRegularFile);
    // A pipe is read as it comes; without a writer it reads as empty.
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    const auto expected = static_cast<std::uintmax_t>(info.st_size);
    if (regular && maxBytes && expected > *maxBytes)
        return fail(systemError(EFBIG));
    std::string content;
    if (regular)
        content.reserve(static_cast<size_t>(expected));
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
    // Cut short by another process: what was read is not the file.
    if (regular && content.size() < expected)
        return fail(kChangedWhileRead);
    return content;
}

fs::path write_destination(const fs::path &path)
{
    fs::path current = path;
    // As many hops as the system itself follows before giving up on a loop.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(current, ec))
            return current;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec)
            return current;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

Status write_file_atomically(const fs::path &requested, std::string_view content)
{
    const fs::path target = write_destination(requested);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const fs::path temporary = folder / temporaryName(target);

    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    mode_t mode = 0666;
    struct stat existing = {};
    bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        return fail(systemError(EISDIR));

    FileSizeSignalHeld held;
    Fd file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode)};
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

bool same_file(const fs::path &a, const fs::path &b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

} // namespace veilcast::host

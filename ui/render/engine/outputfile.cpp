/*
 * Checks a requested output path against the source and its folder, then claims a hidden temporary
 * file beside it, named after the process id. The render writes to that file. commit renames it
 * onto the requested name, and discard or the destructor removes it. A moved-from object holds an
 * empty temporary path, so its destructor removes nothing.
 */
#include "ui/render/engine/outputfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace veilcast::render {

namespace fs = std::filesystem;

namespace {

bool sameFile(const fs::path &a, const fs::path &b)
{
    std::error_code error;
    // When equivalent cannot decide, for example because the output does not exist yet, the weakly
    // canonical forms are compared instead; the comparison counts only when no error is left set.
    if (fs::equivalent(a, b, error))
        return true;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error) && !error;
}

} // namespace

Result<OutputFile> OutputFile::prepare(const std::string &output, const std::string &source)
{
    const fs::path path(output);
    if (path.filename().empty())
        return fail("The output needs a file name: " + output);
    if (sameFile(path, fs::path(source)))
        return fail("The output would replace the film itself: choose another file name.");
    // A bare name such as out.mp4 has no parent, so its folder is the working directory.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return fail("The folder " + folder.string() + " does not exist.");
    if (fs::is_directory(path, error))
        return fail(output + " is a folder; give the output a file name.");

    // Hidden, and named for this process so that two renders never share one.
    std::string name = ".";
    name += path.filename().string();
    name += ".rendering-";
    name += std::to_string(::getpid());
    // For example, /films/out.mp4 in process 4242 gives /films/.out.mp4.rendering-4242.
    const fs::path temporary = folder / name;
    // The descriptor only proves that the folder takes a new file and is closed at once; O_TRUNC
    // empties a file left under the same name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("Cannot write to " + folder.string() + ": " + std::strerror(errno));
    ::close(fd);
    return OutputFile(output, temporary.string());
}

OutputFile::OutputFile(OutputFile &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_temporary(std::exchange(other.m_temporary, {}))
{}

OutputFile::~OutputFile()
{
    discard();
}

Status OutputFile::commit()
{
    std::error_code error;
    fs::rename(m_temporary, m_path, error);
    if (error) {
        // A failed rename also removes the temporary, so a failed commit cannot be tried again.
        discard();
        return fail("Could not write " + m_path + ": " + error.message());
    }
    // An empty temporary path marks the file as committed, so discard and the destructor leave the
    // renamed file alone.
    m_temporary.clear();
    return ok();
}

void OutputFile::discard()
{
    if (m_temporary.empty())
        return;
    std::error_code ignored;
    fs::remove(m_temporary, ignored);
    m_temporary.clear();
}

} // namespace veilcast::render

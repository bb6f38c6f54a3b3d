#pragma once

#include "ui/model/result.h"

#include <string>

namespace veilcast::render {

// The render's output is written under a temporary name beside the requested one and renamed
// at the very end, so a cancelled or failed render never leaves a half-written file under the
// name the user asked for (and an older file of that name survives until the new one is whole).
class OutputFile
{
public:
    // Checks the destination (its folder exists and takes a new file; it is not the source) and
    // claims the temporary file.
    static Result<OutputFile> prepare(const std::string &output, const std::string &source);

    OutputFile(OutputFile &&other) noexcept;
    OutputFile &operator=(OutputFile &&) = delete;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    // Removes the temporary file unless it was committed.
    ~OutputFile();

    const std::string &path() const { return m_path; }
    const std::string &temporaryPath() const { return m_temporary; }

    // Moves the finished file to its name, replacing any file there.
    Status commit();
    void discard();

private:
    OutputFile(std::string path, std::string temporary)
        : m_path(std::move(path))
        , m_temporary(std::move(temporary))
    {}

    std::string m_path;
    std::string m_temporary; // empty once committed or discarded
};

} // namespace veilcast::render

#pragma once

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace veilcast::testsupport {

// A folder that disappears with the test, with a helper to drop files into it.
class TempDir
{
public:
    TempDir()
        : m_dir(QDir::tempPath() + QStringLiteral("/veilcast-test-XXXXXX"))
    {}

    std::filesystem::path path() const { return std::filesystem::path(m_dir.path().toStdString()); }

    std::filesystem::path write(const std::string &name, const std::string &content) const
    {
        std::filesystem::path file = path() / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    // Replaces a file's bytes wherever it is.
    static void writeTo(const std::filesystem::path &file, const std::string &content)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    }

private:
    QTemporaryDir m_dir;
};

inline std::string readAll(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace veilcast::testsupport

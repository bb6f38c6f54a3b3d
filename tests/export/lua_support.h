#pragma once

#include "tests/export/fixtures.h"
#include "tests/support/peers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace veilcast::exporttest {

using Reports = std::vector<std::pair<std::string, std::string>>;

// The Lua version mpv and VLC embed on this system, and the oldest one their scripts must parse in.
inline const char *kPlayerLua = "lua5.2";
inline const char *kLuaVersions[] = {"5.1", "5.2"};

inline std::string harnessPath(const std::string &name)
{
    return std::string(VEILCAST_SOURCE_DIR) + "/tests/export/lua/" + name;
}

inline std::string fromHex(const std::string &hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Runs a harness on a generated file; its "key=hex" lines come back decoded, in order.
inline Reports runHarness(const std::string &harness, const std::string &generatedFile,
                          const QStringList &extra = {}, std::string *errors = nullptr)
{
    // The harness loads report.lua from arg[1]; the generated file is arg[2], then the extras.
    QStringList args{QString::fromStdString(harnessPath(harness)),
                     QString::fromStdString(harnessPath("report.lua")),
                     QString::fromStdString(generatedFile)};
    args += extra;
    auto run = testsupport::runProcess(tool(kPlayerLua), args, {}, 30000);
    if (errors)
        *errors = run.err + (run.exitCode == 0 ? "" : " (exit " + std::to_string(run.exitCode) + ")");
    Reports reports;
    size_t start = 0;
    while (start < run.out.size()) {
        size_t end = run.out.find('\n', start);
        if (end == std::string::npos)
            end = run.out.size();
        const std::string line = run.out.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            reports.emplace_back(line.substr(0, eq), fromHex(line.substr(eq + 1)));
        start = end + 1;
    }
    return reports;
}

inline std::vector<std::string> valuesOf(const Reports &reports, const std::string &key)
{
    std::vector<std::string> values;
    for (const auto &[k, v] : reports) {
        if (k == key)
            values.push_back(v);
    }
    return values;
}

// luac -p of every Lua version the players use; empty when the text parses in all of them.
inline std::string luaSyntaxErrors(const std::string &file)
{
    std::string errors;
    for (const char *version : kLuaVersions) {
        const QString luac = tool((std::string("luac") + version).c_str());
        if (luac.isEmpty())
            return std::string("luac") + version + " is not installed";
        auto run = testsupport::runProcess(luac, {"-p", QString::fromStdString(file)});
        if (run.exitCode != 0)
            errors += std::string("luac") + version + ": " + run.err;
    }
    return errors;
}

#define REQUIRE_LUA()                                                                                        \
    if (tool(kPlayerLua).isEmpty())                                                                          \
    VEILCAST_PEER_MISSING(kPlayerLua << " is not installed (it comes with .ci/packages/export.txt)")

} // namespace veilcast::exporttest

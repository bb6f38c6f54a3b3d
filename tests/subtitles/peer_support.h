#pragma once

#include "tests/support/process.h"
#include "ui/subtitles/core/subtitlecue.h"

#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace veilcast::testsupport {

// A subtitle line as both readers are compared: times and the text with each display line trimmed.
struct TimedText
{
    double startMs = 0;
    double endMs = 0;
    std::string text;

    bool operator==(const TimedText &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const TimedText &line)
{
    return out << line.startMs << "-" << line.endMs << " \"" << line.text << "\"";
}

// ffmpeg keeps spaces round a line and white-space-only lines inside a cue; the studio trims them.
inline std::string trimmedLines(const std::string &text)
{
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos)
            stop = text.size();
        std::string line = text.substr(start, stop - start);
        const auto notSpace = [](unsigned char c) {
            return !std::isspace(c);
        };
        line.erase(line.begin(), std::find_if(line.begin(), line.end(), notSpace));
        line.erase(std::find_if(line.rbegin(), line.rend(), notSpace).base(), line.end());
        if (!line.empty())
            out += (out.empty() ? "" : "\n") + line;
        start = stop + 1;
    }
    return out;
}

// The studio's list in the order ffmpeg hands out packets: by start, equal starts in file order.
inline std::vector<TimedText> inTimeOrder(const subtitles::SubtitleList &cues)
{
    std::vector<TimedText> lines;
    for (const auto &cue : cues)
        lines.push_back({cue.startMs, cue.endMs, cue.text});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto &a, const auto &b) { return a.startMs < b.startMs; });
    return lines;
}

inline std::string ffprobeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffprobe")).toStdString();
}

} // namespace veilcast::testsupport

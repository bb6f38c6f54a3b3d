/*
 * Reads and writes SRT and WebVTT subtitle text. Both readers hand the text to parseBlocks, which
 * takes each block from BlockReader, finds its first timing line and joins the lines after it into
 * one cue. Both writers go through writeBlocks, which emits numbered blocks in start order, with
 * ',' or '.' before the milliseconds, to a sink in pieces of about kPieceSize; writeWhole collects
 * those pieces into one string.
 */
#include "ui/subtitles/core/srtformat.h"

#include "ui/model/text.h"
#include "ui/subtitles/core/clock.h"
#include "ui/subtitles/core/textblocks.h"
#include "ui/subtitles/core/timecode.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace veilcast::subtitles {

namespace {

std::string cueId(std::string_view prefix, int blockNumber)
{
    // Sixteen bytes hold any int in decimal with its sign, so to_chars has room and result.ptr
    // marks the digits' end. Example: prefix "sub-42-" and block 3 give "sub-42-3".
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, blockNumber);
    std::string id;
    id.reserve(prefix.size() + static_cast<std::size_t>(result.ptr - digits));
    id.append(prefix);
    id.append(digits, result.ptr);
    return id;
}

std::string joinLines(const std::vector<std::string_view> &lines, std::size_t from)
{
    // A single line needs no separators and is copied straight. Callers pass from below
    // lines.size().
    if (from + 1 == lines.size())
        return std::string(lines[from]);
    std::size_t size = 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        size += lines[i].size() + 1;
    std::string text;
    text.reserve(size);
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i != from)
            text.push_back('\n');
        text.append(lines[i]);
    }
    return text;
}

bool startsWithWebVtt(std::string_view text)
{
    constexpr std::string_view kMagic = "webvtt";
    // substr stops at the text's end, so a shorter text gives a shorter view; case is ignored, so
    // "WEBVTT" and "WebVTT" both match.
    return text::equalsIgnoringAsciiCase(text.substr(0, kMagic.size()), kMagic);
}

// The size at which writeBlocks hands its buffer to the sink; a piece can exceed it by the last
// block appended.
constexpr std::size_t kPieceSize = 1 << 20;
constexpr std::string_view kVttHeader = "WEBVTT\n\n";

void writeBlocks(const SubtitleList &cues, std::string_view header, char separator, const TextSink &sink)
{
    // Files are nearly always in time order already; otherwise sort positions rather than the lines
    // themselves, so the list stays untouched and no text is copied.
    const auto earlier = [](const SubtitleCue &a, const SubtitleCue &b) {
        return a.startMs < b.startMs;
    };
    // Left empty when the list is already sorted, which the loop reads as "use list positions";
    // stable_sort keeps equal starts in list order.
    std::vector<std::size_t> order;
    if (!std::is_sorted(cues.begin(), cues.end(), earlier)) {
        order.resize(cues.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&cues, &earlier](std::size_t a, std::size_t b) {
            return earlier(cues[a], cues[b]);
        });
    }

    std::string out;
    // Sized for the list rather than a whole piece: short files are written often (every save of
    // a few lines) and a megabyte each time costs more than the writing.
    out.reserve(std::min(kPieceSize, header.size() + cues.size() * 64) + 4096);
    out.append(header);
    char number[24];
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const SubtitleCue &cue = order.empty() ? cues[i] : cues[order[i]];
        if (i != 0)
            out.push_back('\n');
        // Block numbers are output positions from 1, not the cues' ids, so a sorted list is
        // renumbered 1, 2, 3.
        const auto result = std::to_chars(number, number + sizeof number, i + 1);
        out.append(number, result.ptr);
        out.push_back('\n');
        appendTimeCode(out, cue.startMs, separator);
        out.append(" --> ");
        appendTimeCode(out, cue.endMs, separator);
        out.push_back('\n');
        out.append(cue.text);
        out.push_back('\n');
        // clear keeps the capacity, so later pieces reuse the buffer.
        if (out.size() >= kPieceSize) {
            sink(out);
            out.clear();
        }
    }
    // An empty list with no header leaves nothing to send, so the sink is not called.
    if (!out.empty())
        sink(out);
}

std::string writeWhole(const SubtitleList &cues, std::string_view header, char separator)
{
    std::size_t size = header.size();
    // 48 bytes per cue is an allowance for its number, timing line and line breaks.
    for (const auto &cue : cues)
        size += cue.text.size() + 48;
    std::string text;
    text.reserve(size);
    writeBlocks(cues, header, separator, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

} // namespace

namespace {

SubtitleList parseBlocks(std::string_view text, std::int64_t nowMs, TimeCodes codes)
{
    // Built once per parse, so ids share the prefix and differ by block number; skipped blocks are
    // counted too, so numbers can have gaps.
    const std::string prefix = "sub-" + std::to_string(nowMs) + "-";
    SubtitleList cues;
    // A typical block is a number, a timing line and one or two text lines; a file that is not SRT
    // at all must not reserve gigabytes.
    cues.reserve(std::min<std::size_t>(text.size() / 64, std::size_t{1} << 22));
    BlockReader reader(text, LineBreaks::CrAndLf);
    std::vector<std::string_view> lines;
    while (reader.next(lines)) {
        // A cue needs a timing line and at least one line after it.
        if (lines.size() < 2)
            continue;
        // The first timing line wins: a number or cue name before it is ignored, and later lines,
        // even ones with "-->", become text. A timing line that ends the block gives no cue.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto timing = findTimingLine(lines[i], codes);
            if (!timing)
                continue;
            if (i + 1 < lines.size())
                cues.push_back({cueId(prefix, reader.blockNumber()), timing->startMs, timing->endMs,
                                joinLines(lines, i + 1)});
            break;
        }
    }
    return cues;
}

} // namespace

SubtitleList parseSrt(std::string_view text, std::int64_t nowMs)
{
    return parseBlocks(text, nowMs, TimeCodes::Srt);
}

SubtitleList parseSrt(std::string_view text)
{
    return parseSrt(text, epochMs());
}

SubtitleList parseVtt(std::string_view text, std::int64_t nowMs)
{
    // The byte-order mark is white space to the reader, so it must not hide the header either.
    text = text::withoutByteOrderMark(text);
    if (startsWithWebVtt(text)) {
        // Drops the WEBVTT line and each CR or LF right after it; a text with no line break is
        // dropped whole.
        std::size_t at = text.find_first_of("\r\n");
        if (at == std::string_view::npos)
            at = text.size();
        while (at < text.size() && (text[at] == '\n' || text[at] == '\r'))
            ++at;
        text.remove_prefix(at);
    }
    return parseBlocks(text, nowMs, TimeCodes::WebVtt);
}

SubtitleList parseVtt(std::string_view text)
{
    return parseVtt(text, epochMs());
}

bool isVttFileName(std::string_view fileName)
{
    return text::endsWithIgnoringAsciiCase(fileName, ".vtt");
}

SubtitleList parseSubtitleFile(std::string_view fileName, std::string_view text)
{
    return isVttFileName(fileName) ? parseVtt(text) : parseSrt(text);
}

std::string writeSrt(const SubtitleList &cues)
{
    return writeWhole(cues, {}, ',');
}

std::string writeVtt(const SubtitleList &cues)
{
    return writeWhole(cues, kVttHeader, '.');
}

void writeSrt(const SubtitleList &cues, const TextSink &sink)
{
    writeBlocks(cues, {}, ',', sink);
}

void writeVtt(const SubtitleList &cues, const TextSink &sink)
{
    writeBlocks(cues, kVttHeader, '.', sink);
}

} // namespace veilcast::subtitles

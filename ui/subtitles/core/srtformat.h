#pragma once

#include "ui/subtitles/core/subtitlecue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace veilcast::subtitles {

// Reads SRT text. Never fails: blocks without a timing line or without text are skipped, and the
// lines keep the order of the blocks. Ids are "sub-<nowMs>-<block number>".
SubtitleList parseSrt(std::string_view text, std::int64_t nowMs);
SubtitleList parseSrt(std::string_view text);

// Reads WebVTT text: the "WEBVTT" line is dropped and the rest read as SRT, so header fields, NOTE
// and STYLE blocks fall away for want of a timing line.
SubtitleList parseVtt(std::string_view text, std::int64_t nowMs);
SubtitleList parseVtt(std::string_view text);

// The reader a file name calls for: ".vtt" (any case) is WebVTT, everything else SRT.
bool isVttFileName(std::string_view fileName);
SubtitleList parseSubtitleFile(std::string_view fileName, std::string_view text);

// Numbered blocks in start order (a sorted copy; equal starts keep list order), one blank line
// between blocks and a line feed at the end.
std::string writeSrt(const SubtitleList &cues);
// "WEBVTT", a blank line, then the same blocks with "." before the milliseconds.
std::string writeVtt(const SubtitleList &cues);

// The same texts handed out in pieces of about a megabyte, so a very large file never has to sit in
// memory twice.
using TextSink = std::function<void(std::string_view)>;
void writeSrt(const SubtitleList &cues, const TextSink &sink);
void writeVtt(const SubtitleList &cues, const TextSink &sink);

} // namespace veilcast::subtitles

/*
 * Turns a subtitle file's bytes into cues: decodeSubtitleText decodes them, the file name picks
 * the WebVTT or SRT reader, and the cues are paired with the encoding the decoder reports.
 */
#include "ui/subtitles/core/subtitlefile.h"

#include "ui/subtitles/core/srtformat.h"
#include "ui/subtitles/core/textencoding.h"

namespace veilcast::subtitles {

Result<SubtitleFileText> readSubtitleBytes(std::string_view bytes, std::string_view fileName,
                                           std::int64_t nowMs, const std::optional<std::string> &encoding)
{
    Result<DecodedText> text = decodeSubtitleText(bytes, fileName, encoding);
    // A decoding failure is passed on unchanged, with the decoder's error.
    if (!text)
        return fail(text.error());
    SubtitleList lines = isVttFileName(fileName) ? parseVtt(text->utf8, nowMs) : parseSrt(text->utf8, nowMs);
    return SubtitleFileText{std::move(lines), text->encoding};
}

const std::vector<std::string> &rereadEncodings()
{
    // Built once, on first call, and returned by reference.
    static const std::vector<std::string> encodings
        = {"UTF-8",        "WINDOWS-1252", "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1253", "WINDOWS-1254",
           "WINDOWS-1255", "WINDOWS-1256", "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-7",   "ISO-8859-9",
           "KOI8-R",       "SHIFT_JIS",    "EUC-JP",       "GB18030",      "BIG5",         "EUC-KR"};
    return encodings;
}

} // namespace veilcast::subtitles

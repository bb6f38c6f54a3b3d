/*
 * Turns the raw bytes of a subtitle file into UTF-8 text and names the encoding it was read in.
 * decodeSubtitleText tries, in order, the caller's encoding, a byte-order mark (which is
 * stripped), a strict UTF-8 check and the uchardet guess. Every path ends in the same read step,
 * which converts with iconv, checks UTF-8 again and refuses text that holds a NUL.
 */
#include "ui/subtitles/core/textencoding.h"

#include <uchardet.h>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace veilcast::subtitles {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

// Runs the detector over all the bytes at once. An empty name means no guess: the detector could
// not be made or fed, or it named nothing.
std::string detect(std::string_view bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return {};
    uchardet_data_end(detector.get());
    const char *found = uchardet_get_charset(detector.get());
    return found ? found : "";
}

Error unreadable(std::string_view fileName)
{
    return fail("Could not read the text of " + std::string(fileName) + ": its encoding is unknown");
}

Error notText(std::string_view fileName)
{
    return fail(std::string(fileName) + " is not a text file");
}

} // namespace

// Walks the bytes one sequence at a time. The lead byte gives the length (2 to 4) and its payload
// bits, and each continuation byte must be 10xxxxxx and adds six bits. A stray continuation byte,
// a lead of F8 or above, or a sequence cut off by the end fails. Example: C3 A9 gives 0x03<<6|0x29
// = 0xE9, which is at least 0x80 and passes, while C1 81 gives 0x41 and fails as over-long.
bool isStrictUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Over-long forms, surrogates and values past the last code point are not UTF-8.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string &encoding)
{
    iconv_t converter = iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Starts at twice the input plus a little. On E2BIG the buffer doubles and the loop resumes
    // where iconv stopped, since in, inLeft and written carry over.
    std::string out(bytes.size() * 2 + 16, '\0');
    char *in = const_cast<char *>(bytes.data()); // iconv's interface; it does not write the input
    std::size_t inLeft = bytes.size();
    std::size_t written = 0;
    bool failed = false;
    while (inLeft > 0) {
        char *to = out.data() + written;
        std::size_t outLeft = out.size() - written;
        const std::size_t result = iconv(converter, &in, &inLeft, &to, &outLeft);
        // iconv lowered outLeft by what it wrote, so the total is measured back from the buffer's
        // end.
        written = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        failed = true; // a byte sequence the encoding does not have, or one cut short
        break;
    }
    iconv_close(converter);
    if (failed)
        return std::nullopt;
    out.resize(written);
    return out;
}

Result<DecodedText> decodeSubtitleText(std::string_view bytes, std::string_view fileName,
                                       const std::optional<std::string> &encoding)
{
    // The read step shared by every path. UTF-8 is copied unchanged and must pass the strict
    // check, and any other name goes through iconv. A failed conversion reports the file as
    // unreadable.
    auto read = [&](std::string_view body, const std::string &name) -> Result<DecodedText> {
        std::optional<std::string> text
            = name == "UTF-8" ? std::optional<std::string>(body) : convertToUtf8(body, name);
        if (!text || (name == "UTF-8" && !isStrictUtf8(*text)))
            return unreadable(fileName);
        // Text has no NUL characters; bytes that decode to one are a binary file.
        if (text->find('\0') != std::string::npos)
            return notText(fileName);
        return DecodedText{std::move(*text), name};
    };
    // A given encoding wins outright, with no byte-order mark stripped, and a failure there does
    // not fall back to detection.
    if (encoding)
        return read(bytes, *encoding);
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return read(bytes.substr(3), "UTF-8");
    if (startsWith(bytes, "\xFF\xFE"))
        return read(bytes.substr(2), "UTF-16LE");
    if (startsWith(bytes, "\xFE\xFF"))
        return read(bytes.substr(2), "UTF-16BE");
    // Pure ASCII passes here, so a detector answer of "ASCII" below can only mean bytes that ASCII
    // does not read.
    if (isStrictUtf8(bytes))
        return read(bytes, "UTF-8");
    std::string guess = detect(bytes);
    if (guess.empty() || guess == "ASCII")
        return unreadable(fileName);
    return read(bytes, guess);
}

} // namespace veilcast::subtitles

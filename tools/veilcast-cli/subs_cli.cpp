// Subtitle commands: format conversion and re-timing, the profanity scan, and subtitle matching.
#include "src/lib/file_io.h"
#include "tools/veilcast-cli/cli.h"
#include "ui/model/json.h"
#include "ui/model/text.h"
#include "ui/subtitles/core/medianames.h"
#include "ui/subtitles/core/profanity.h"
#include "ui/subtitles/core/retime.h"
#include "ui/subtitles/core/srtformat.h"
#include "ui/subtitles/core/textencoding.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace veilcast::cli {

namespace {

using subtitles::SubtitleList;

// Printed for any malformed subs command line, including an unknown action.
constexpr const char *kSubsUsage
    = "Usage: veilcast-cli subs convert FILE --to srt|vtt\n"
      "       veilcast-cli subs shift FILE --by MS [--to srt|vtt]\n"
      "       veilcast-cli subs retime FILE --anchor INDEX:MS --anchor INDEX:MS [--to srt|vtt]\n"
      "Files in other encodings than UTF-8 are detected; --encoding NAME reads one in NAME instead.\n"
      "The result is always UTF-8.";

// A subtitle file's bytes, read rather than mapped: a mapped file that another process shortens
// while it is parsed ends the program with SIGBUS, where a read reports the change. Pipes (a
// shell's "<(...)") are read as they come; devices and FIFOs nobody writes are refused at once.
constexpr std::uintmax_t kMaxSubtitleFileBytes = std::uintmax_t{1} << 30;

Result<std::string> readSubtitleFile(const std::string &path, const std::optional<std::string> &encoding)
{
    // Regular files and pipes are accepted; the size limit is passed to the reader along with
    // them.
    auto bytes = host::read_whole_file(path, kMaxSubtitleFileBytes, host::Readable::RegularOrPipe);
    if (!bytes)
        return fail("Cannot read " + path + ": " + bytes.error());
    // Files made on older systems come in their 8-bit encodings: read as they were written.
    auto decoded = subtitles::decodeSubtitleText(*bytes, path, encoding);
    if (!decoded)
        return fail(decoded.error());
    // Moves the decoded text out rather than copying it.
    return std::move(decoded.value().utf8);
}

// Takes the first --encoding value; runSubs and runScan have already refused more than one.
std::optional<std::string> encodingOption(const std::vector<std::string> &given)
{
    return given.empty() ? std::nullopt : std::optional<std::string>(given.front());
}

// Reading a large file makes two small allocations per line (its id and its text), and fresh heap
// pages then cost more than the parsing itself. Where the C library allows it, grow the heap in one
// step to the size the file will need and let the kernel back it with huge pages.
void prepareHeapFor(std::size_t fileSize)
{
#if defined(__linux__) && defined(__GLIBC__)
    // Below 8 MiB the heap setup costs more than it saves; pages are taken to be 2 MiB huge pages.
    constexpr std::size_t kWorthIt = 8u << 20;
    constexpr std::uintptr_t kHugePage = 2u << 20;
    // Restored if the probe cannot be allocated.
    constexpr int kDefaultMmapMax = 65536;
    if (fileSize < kWorthIt)
        return;
    // Lines, ids and texts take about three times the file. Keep them all in the one heap, which is
    // grown once here and not given back when the probe is freed.
    const std::size_t size = std::min<std::size_t>(fileSize * 3, std::size_t{1} << 32);
    // With mmap disabled, malloc must carve even this large probe out of the main heap, so the
    // heap itself is grown to that size.
    mallopt(M_MMAP_MAX, 0);
    // The trim threshold is set to twice the probe, capped at 1 GiB, so freeing the probe does not
    // shrink the heap back: 300 MiB gives 600 MiB.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(size * 2, 1u << 30)));
    void *probe = std::malloc(size);
    if (!probe) {
        mallopt(M_MMAP_MAX, kDefaultMmapMax);
        return;
    }
    // Rounds the start up and the end down to 2 MiB boundaries, so only whole huge pages inside
    // the block are advised.
    const auto begin = (reinterpret_cast<std::uintptr_t>(probe) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(probe) + size) & ~(kHugePage - 1);
    // Blocks too small to hold a whole aligned huge page get no advice.
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    // The probe is freed at once; its memory stays in the heap for the parser's allocations.
    std::free(probe);
#else
    (void)fileSize;
#endif
}

// Locale-independent parse of the whole text: "-250" and "1.5" pass, while "+5", " 5" and "5ms"
// are refused, as are infinities and NaN.
std::optional<double> parseNumber(std::string_view text)
{
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<subtitles::RetimeAnchor> parseAnchor(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    int index = 0;
    const std::string_view indexText = text.substr(0, colon);
    const auto result = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    if (result.ec != std::errc() || result.ptr != indexText.data() + indexText.size())
        return std::nullopt;
    // The target takes the same checks as --by, so fractions and negatives pass.
    const auto target = parseNumber(text.substr(colon + 1));
    if (!target)
        return std::nullopt;
    return subtitles::RetimeAnchor{index, *target};
}

// "--name VALUE" or "--name=VALUE" pairs after the file argument.
struct Options
{
    // In command-line order, with duplicates kept, so callers can count repeats such as the two
    // --anchor values.
    std::vector<std::pair<std::string, std::string>> values;
    // Cleared by parseOptions when a word is not an option or an option lacks its value.
    bool valid = true;

    std::vector<std::string> all(std::string_view name) const
    {
        std::vector<std::string> found;
        for (const auto &[key, value] : values) {
            if (key == name)
                found.push_back(value);
        }
        return found;
    }
};

// Reads options from index from: "--to=vtt" splits at the first '=', while "--by -500" takes the
// next word as the value even when it begins with '-'.
Options parseOptions(const Args &args, std::size_t from)
{
    Options options;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Parsing stops at the first word that is not an option, so a stray word anywhere
        // invalidates the whole line.
        if (arg.rfind("--", 0) != 0) {
            options.valid = false;
            break;
        }
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            options.values.emplace_back(arg.substr(2, equals - 2), arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            options.values.emplace_back(arg.substr(2), args[i + 1]);
            ++i;
        } else {
            // A trailing option with no value invalidates the set.
            options.valid = false;
        }
    }
    return options;
}

// True only when every key is among names and parsing succeeded; an empty key from "--=x" counts
// as unknown.
bool onlyKnown(const Options &options, std::initializer_list<std::string_view> names)
{
    for (const auto &entry : options.values) {
        if (std::find(names.begin(), names.end(), entry.first) == names.end())
            return false;
    }
    return options.valid;
}

// Writes the bytes unformatted, so the text is not treated as a printf format.
void writeOut(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

int runSubs(const Args &args)
{
    if (args.size() < 2)
        return usageError(kSubsUsage);
    const std::string &action = args[0];
    const std::string &path = args[1];
    // Options begin after the action and the file; the vocabulary is checked once here, and each
    // action then checks its own mix.
    const Options options = parseOptions(args, 2);
    if (!onlyKnown(options, {"to", "by", "anchor", "encoding"}) || options.all("to").size() > 1
        || options.all("encoding").size() > 1)
        return usageError(kSubsUsage);

    const bool inputIsVtt = subtitles::isVttFileName(path);
    // The output defaults to the input's own format, judged by its file name, so shift and retime
    // keep the format unless --to says otherwise.
    bool toVtt = inputIsVtt;
    if (const auto to = options.all("to"); !to.empty()) {
        if (to[0] != "srt" && to[0] != "vtt")
            return usageError("--to takes srt or vtt.");
        toVtt = to[0] == "vtt";
    }

    std::optional<double> shiftBy;
    std::vector<subtitles::RetimeAnchor> anchors;
    if (action == "convert") {
        // convert requires --to and refuses any timing options.
        if (options.all("to").empty() || !options.all("by").empty() || !options.all("anchor").empty())
            return usageError(kSubsUsage);
    } else if (action == "shift") {
        const auto by = options.all("by");
        // shift takes exactly one --by and no anchors.
        if (by.size() != 1 || !options.all("anchor").empty())
            return usageError(kSubsUsage);
        shiftBy = parseNumber(by[0]);
        if (!shiftBy)
            return usageError("--by takes a number of milliseconds.");
    } else if (action == "retime") {
        const auto given = options.all("anchor");
        // retime takes exactly two anchors and no --by.
        if (given.size() != 2 || !options.all("by").empty())
            return usageError(kSubsUsage);
        for (const auto &text : given) {
            const auto anchor = parseAnchor(text);
            if (!anchor)
                return usageError("--anchor takes INDEX:MS, the line's position from 0 and its new start.");
            anchors.push_back(*anchor);
        }
    } else {
        return usageError(kSubsUsage);
    }

    // The file is read only after every argument has passed, so a usage error never touches the
    // disk.
    auto file = readSubtitleFile(path, encodingOption(options.all("encoding")));
    if (!file)
        return failure(file.error());
    const std::string_view text = *file;
    // Called before parsing, since the parse is what makes the per-line allocations.
    prepareHeapFor(text.size());
    // The parser is chosen from the input's name, independent of --to.
    SubtitleList cues = inputIsVtt ? subtitles::parseVtt(text) : subtitles::parseSrt(text);
    // At most one of the shift and the two-point re-time applies, since the actions exclude each
    // other.
    if (shiftBy)
        cues = subtitles::shiftSubtitles(cues, *shiftBy);
    if (anchors.size() == 2)
        cues = subtitles::retimeTwoPoint(cues, anchors[0], anchors[1]);
    // The writers hand over the output piece by piece, and each piece goes straight to stdout.
    const auto sink = [](std::string_view piece) {
        std::fwrite(piece.data(), 1, piece.size(), stdout);
    };
    if (toVtt)
        subtitles::writeVtt(cues, sink);
    else
        subtitles::writeSrt(cues, sink);
    // A failed flush, such as a closed pipe or a full disk, turns into a failure status even after
    // the output has been written.
    return std::fflush(stdout) == 0 ? 0 : failure("Cannot write the result.");
}

int runScan(const Args &args)
{
    // Options start after FILE; with no arguments at all the loop finds nothing and the empty
    // check below reports the usage.
    const Options options = parseOptions(args, 1);
    if (args.empty() || !onlyKnown(options, {"action", "encoding"}) || options.all("action").size() > 1
        || options.all("encoding").size() > 1)
        return usageError("Usage: veilcast-cli scan FILE [--action bleep|mute] [--encoding NAME]");
    // bleep is used when --action is not given.
    std::string action = "bleep";
    if (const auto given = options.all("action"); !given.empty()) {
        if (given[0] != "bleep" && given[0] != "mute")
            return usageError("--action takes bleep or mute.");
        action = given[0];
    }
    auto file = readSubtitleFile(args[0], encodingOption(options.all("encoding")));
    if (!file)
        return failure(file.error());
    // Scans the decoded UTF-8 text and turns each hit into a cue with the chosen action.
    const auto cues = subtitles::profanityHitsToCues(subtitles::scanProfanity(*file), action);
    model::Json list = model::Json::array();
    for (const auto &cue : cues)
        list.push_back(cue.json());
    // Indented output ends with a newline; invalid UTF-8 in cue text is replaced rather than
    // making dump throw.
    writeOut(list.dump(2, ' ', false, model::Json::error_handler_t::replace) + "\n");
    return 0;
}

int runMatch(const Args &args)
{
    if (args.empty())
        return usageError("Usage: veilcast-cli match VIDEO FILE...");
    // Every argument after the video name is a candidate file; an empty list is passed through to
    // matchSubtitles unchanged.
    const std::vector<std::string> files(args.begin() + 1, args.end());
    model::Json list = model::Json::array();
    // The list is printed in the order matchSubtitles returns it.
    for (const auto &match : subtitles::matchSubtitles(args[0], files)) {
        list.push_back(
            model::Json{{"filename", match.filename},
                        {"score", match.score},
                        {"label", match.label},
                        {"language", match.language ? model::Json(*match.language) : model::Json()},
                        {"isForced", match.isForced},
                        {"isSdh", match.isSdh}});
    }
    writeOut(list.dump(2, ' ', false, model::Json::error_handler_t::replace) + "\n");
    return 0;
}

} // namespace veilcast::cli

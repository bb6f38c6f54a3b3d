/*
 * runExport parses the options into an ExportRequest and checks that format-specific flags match
 * --format. It then reads and parses the document, builds the FFmpeg command only for the ffmpeg
 * format and generates the text. A filter script the command names is written first. After that
 * the text goes to OUT or stdout, unless --report or --explain replaces the stdout output.
 */
#include "src/lib/file_io.h"
#include "tools/veilcast-cli/cli.h"
#include "ui/export/core/assexport.h"
#include "ui/export/core/edl.h"
#include "ui/export/core/exportlosses.h"
#include "ui/export/core/ffmpegcommand.h"
#include "ui/export/core/mpvscript.h"
#include "ui/export/core/textsafety.h"
#include "ui/export/core/vlcextension.h"
#include "ui/export/core/xspf.h"
#include "ui/model/document.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace veilcast::cli {

namespace {

constexpr const char *kUsage
    = "Usage: veilcast-cli export --format ass|xspf|edl|mpv-lua|mpv-glsl|vlc-lua|vlc-intf|ffmpeg DOC [-o "
      "OUT]\n"
      "       ffmpeg only: [--explain] [--input NAME] [--output NAME] [--vcodec C] [--acodec C] [--crf N]\n"
      "                    [--no-cuts] [--shell posix|powershell]\n"
      "       edl only:    [--fps RATE]  the film's frame rate (the document's fps, else 24)\n"
      "       any format:  [--report]  prints what the export cannot carry of the document instead of\n"
      "                    the text (the text still goes to OUT)\n"
      "  --explain prints the breakdown lines instead of the command (the command still goes to OUT).\n"
      "  A filter graph too long for a command line is written beside the output video, as the\n"
      "  command's -filter_complex_script names it.";

// Everything parsed from the command line. The ffmpeg options are gathered here even when another
// format is requested, so that parseRequest can refuse them afterwards.
struct ExportRequest
{
    std::string format;
    std::string document;
    std::optional<std::string> outputPath;
    bool explain = false;
    bool report = false;
    exporters::FfmpegOptions ffmpeg;
    std::optional<double> fps;
};

Result<ExportRequest> parseRequest(const Args &args)
{
    ExportRequest request;
    bool ffmpegOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Taking a value advances i, so the loop skips the argument that was consumed.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        std::optional<std::string> given;
        // These options take the next argument as their value. An option with nothing after it
        // fails here, before any branch reads *given.
        if (arg == "--format" || arg == "-o" || arg == "--input" || arg == "--output" || arg == "--vcodec"
            || arg == "--acodec" || arg == "--crf" || arg == "--shell" || arg == "--fps") {
            given = value();
            if (!given)
                return fail(arg + " needs a value.");
        }
        if (arg == "--format") {
            request.format = *given;
        } else if (arg == "-o") {
            request.outputPath = *given;
        } else if (arg == "--report") {
            request.report = true;
        } else if (arg == "--explain") {
            // --explain only makes sense for the ffmpeg format, so it counts as an FFmpeg option.
            request.explain = ffmpegOnly = true;
        } else if (arg == "--no-cuts") {
            request.ffmpeg.includeSkipsAsHardCuts = false;
            ffmpegOnly = true;
        } else if (arg == "--input") {
            request.ffmpeg.inputFileName = *given;
            ffmpegOnly = true;
        } else if (arg == "--output") {
            request.ffmpeg.outputFileName = *given;
            ffmpegOnly = true;
        } else if (arg == "--vcodec") {
            request.ffmpeg.videoCodec = *given;
            ffmpegOnly = true;
        } else if (arg == "--acodec") {
            request.ffmpeg.audioCodec = *given;
            ffmpegOnly = true;
        } else if (arg == "--crf") {
            int crf = 0;
            // from_chars must consume the whole value, so "20x" and "" are refused.
            auto [end, ec] = std::from_chars(given->data(), given->data() + given->size(), crf);
            if (ec != std::errc() || end != given->data() + given->size())
                return fail("--crf needs a whole number.");
            request.ffmpeg.crf = crf;
            ffmpegOnly = true;
        } else if (arg == "--shell") {
            if (*given == "posix")
                request.ffmpeg.shell = exporters::ShellFlavor::Posix;
            else if (*given == "powershell")
                request.ffmpeg.shell = exporters::ShellFlavor::PowerShell;
            else
                return fail("--shell is posix or powershell.");
            ffmpegOnly = true;
        } else if (arg == "--fps") {
            double fps = 0;
            auto [end, ec] = std::from_chars(given->data(), given->data() + given->size(), fps);
            // A value of "nan" parses, but fails !(fps > 0 ...), as does 0. 1000 is the highest
            // rate accepted.
            if (ec != std::errc() || end != given->data() + given->size() || !(fps > 0 && fps <= 1000))
                return fail("--fps needs a frame rate above 0 and at most 1000.");
            request.fps = fps;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return fail("Unknown option: " + arg);
        } else if (request.document.empty()) {
            request.document = arg;
        } else {
            return fail("Only one document can be exported at a time.");
        }
    }
    // Checked after the loop, so --format may come anywhere on the line.
    static constexpr const char *kFormats[]
        = {"ass", "xspf", "edl", "mpv-lua", "mpv-glsl", "vlc-lua", "vlc-intf", "ffmpeg"};
    if (std::find(std::begin(kFormats), std::end(kFormats), request.format) == std::end(kFormats))
        return fail(request.format.empty() ? "No --format given." : "Unknown format: " + request.format);
    if (ffmpegOnly && request.format != "ffmpeg")
        return fail("The FFmpeg options apply to --format ffmpeg only.");
    if (request.fps && request.format != "edl")
        return fail("--fps applies to --format edl only.");
    // mpv-glsl is generated without a project, so it alone needs no document.
    if (request.document.empty() && request.format != "mpv-glsl")
        return fail("No document given.");
    return request;
}

// The format was already checked against kFormats, so reaching the end means ffmpeg, whose text is
// already built.
Result<std::string> generate(const ExportRequest &request, const model::Project &project,
                             const exporters::FfmpegCommand &ffmpeg)
{
    const std::string &format = request.format;
    if (format == "ass")
        return exporters::generateAssSubtitles(project);
    if (format == "xspf")
        return exporters::generateXspfPlaylist(project);
    if (format == "edl")
        return exporters::generateCmxEdl(project, request.fps);
    if (format == "mpv-lua")
        return exporters::generateMpvScript(project);
    if (format == "mpv-glsl")
        return exporters::generateMpvShader();
    if (format == "vlc-lua")
        return exporters::generateVlcExtension(project);
    if (format == "vlc-intf")
        return exporters::generateVlcInterface(project);
    return ffmpeg.command + "\n"; // a command line, ready to paste
}

// Writes beside and renames, so a failed write leaves the previous file; never over the document
// the text was made from.
Status writeOutput(const std::string &path, const std::string &text, const std::string &document)
{
    // A non-empty document that is the same file as the path is never overwritten. With no
    // document, such as for mpv-glsl, this check is skipped.
    if (!document.empty() && host::same_file(path, document))
        return fail("Refusing to write " + path + ": it is the document being exported");
    if (auto written = host::write_file_atomically(path, text); !written)
        return fail("Cannot write " + path + ": " + written.error());
    return ok();
}

} // namespace

int runExport(const Args &args)
{
    // --help anywhere prints the usage and exits 0 before parsing, even if other arguments are
    // wrong.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    auto request = parseRequest(args);
    if (!request)
        return usageError(request.error() + "\n" + kUsage);

    // When there is no document (mpv-glsl), a default project is passed on.
    model::Project project;
    if (!request->document.empty()) {
        auto text = readTextFile(request->document);
        if (!text)
            return failure(text.error());
        auto parsed = model::parseProject(*text);
        if (!parsed)
            return failure(parsed.error());
        project = std::move(parsed).value();
    }

    // Other formats get an empty command with no filter script and no explanation.
    const exporters::FfmpegCommand ffmpeg = request->format == "ffmpeg"
                                                ? exporters::buildFfmpegCommand(project, request->ffmpeg)
                                                : exporters::FfmpegCommand{};
    auto output = generate(*request, project, ffmpeg);
    if (!output)
        return failure(output.error());

    // The command cannot run without the filter script it names.
    if (ffmpeg.filterScript) {
        // The script is written under its own name and checked against the document like any
        // output, before the main text is written.
        if (Status written
            = writeOutput(ffmpeg.filterScript->fileName, ffmpeg.filterScript->content, request->document);
            !written)
            return failure(written.error());
        std::fprintf(stderr, "Wrote the filter graph to %s\n",
                     exporters::printableLine(ffmpeg.filterScript->fileName).c_str());
    }
    // When includeSkipsAsHardCuts was never set, it counts as true. This matches the default,
    // since only --no-cuts sets it.
    if (request->report) {
        std::vector<std::string> losses
            = exporters::exportLosses(exporters::lossFormatOf(request->format), project,
                                      request->ffmpeg.includeSkipsAsHardCuts.value_or(true));
        // Cue labels are the document's text: one terminal line each, without control characters.
        for (std::string &line : losses)
            line = exporters::printableLine(line);
        std::fputs(exporters::formatLossReport(losses).c_str(), stdout);
    }
    if (request->explain) {
        for (const auto &line : ffmpeg.explanation)
            std::printf("%s\n", exporters::printableLine(line).c_str());
        if (ffmpeg.explanation.empty())
            std::printf("No active cues found to render.\n");
        // With --explain and no -o, the run ends here. With -o it goes on to write the file. For
        // example, "--format ffmpeg DOC --explain -o cmd.sh" prints the breakdown and writes the
        // command only to cmd.sh.
        if (!request->outputPath)
            return 0;
    }
    // A report without -o ends the run, so the report is the only stdout output. If both --explain
    // and --report are given, the report prints first.
    if (request->report && !request->outputPath)
        return 0;
    if (request->outputPath) {
        if (Status written = writeOutput(*request->outputPath, *output, request->document); !written)
            return failure(written.error());
        return 0;
    }
    // With no -o, no report and no explanation, the text goes to stdout byte for byte.
    std::fwrite(output->data(), 1, output->size(), stdout);
    return 0;
}

} // namespace veilcast::cli

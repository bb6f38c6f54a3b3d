// render-frame: the censored picture at a time, drawn by the viewport's renderer without a window.
#include "tools/veilcast-cli/cli.h"
#include "tools/veilcast-cli/offscreen_gui.h"
#include "ui/model/document.h"
#include "ui/playback/engine/framedecoder.h"
#include "ui/playback/widgets/maskpainter.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace veilcast::cli {

namespace {

constexpr const char *kUsage
    = "Usage: veilcast-cli render-frame MEDIA [--doc DOC] --at MS [--width W] -o OUT.png|OUT.jpg";

// Parses a whole decimal number with strtod: empty text, trailing characters ("250ms") and
// infinities or NaN are refused.
std::optional<double> parseNumber(const std::string &text)
{
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

int runRenderFrame(const Args &args)
{
    std::string media;
    std::string document;
    std::string output;
    std::optional<double> atMs;
    std::optional<double> width;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--doc" && hasValue) {
            document = args[++i];
        } else if (arg == "--at" && hasValue) {
            // The time is in milliseconds and must not be negative.
            if (!(atMs = parseNumber(args[++i])) || *atMs < 0)
                return usageError("--at takes a time in milliseconds: " + args[i]);
        } else if (arg == "--width" && hasValue) {
            // Widths from 1 to 16384 pixels are accepted; fractions are rounded when used below.
            if (!(width = parseNumber(args[++i])) || *width < 1 || *width > 16384)
                return usageError("--width takes a width in pixels: " + args[i]);
        } else if (arg == "-o" && hasValue) {
            output = args[++i];
        } else if (media.empty() && arg.rfind("-", 0) != 0) {
            media = arg;
        } else {
            return usageError("Unexpected argument: " + arg + "\n" + kUsage);
        }
    }
    if (media.empty() || !atMs || output.empty())
        return usageError(kUsage);
    // The picture is written in the format its name says, and only in one the name can say.
    const QString suffix = QFileInfo(QString::fromStdString(output)).suffix().toLower();
    const char *format = suffix == QLatin1String("png")                                      ? "PNG"
                         : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPEG"
                                                                                             : nullptr;
    if (!format)
        return usageError("-o names a .png or .jpg file: " + output);

    // Without --doc the plan stays default-constructed and the frame is drawn with no document's
    // masks.
    model::CensorPlan plan;
    if (!document.empty()) {
        auto text = readTextFile(document);
        if (!text)
            return failure(text.error());
        auto project = model::parseProject(*text);
        if (!project)
            return failure(document + ": " + project.error());
        plan = model::CensorPlan::build(*project);
    }

    // Created only after arguments, format and document have passed, so usage errors need no Gui
    // application.
    OffscreenGui gui;

    auto opened = media::FrameDecoder::open(media);
    if (auto *error = std::get_if<media::PlayerError>(&opened))
        return failure(error->message);
    auto &decoder = std::get<std::unique_ptr<media::FrameDecoder>>(opened);
    if (decoder->width() <= 0 || decoder->height() <= 0)
        return failure(media + ": no video stream");
    // decodeAt takes seconds: --at 1500 asks for the picture at 1.5 s.
    const media::VideoFramePtr frame = decoder->decodeAt(*atMs / 1000);
    if (!frame)
        return failure(media + ": no picture could be decoded at " + std::to_string(*atMs) + " ms");

    // The frame on screen at that time, with the masks of its own presentation time.
    const QImage picture
        = playback::renderCensoredFrame(*frame, plan, width ? static_cast<int>(std::lround(*width)) : 0);
    // Written beside and renamed, so a failed write leaves no half picture.
    QSaveFile file(QString::fromStdString(output));
    // Any one failure, from an empty image to the rename in commit, gives the same message;
    // without commit the temporary file is discarded and the target is left as it was.
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, format)
        || !file.commit())
        return failure("Could not write " + output);
    return 0;
}

} // namespace veilcast::cli

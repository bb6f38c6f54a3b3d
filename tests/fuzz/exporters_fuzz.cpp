#include "ui/export/core/assexport.h"
#include "ui/export/core/edl.h"
#include "ui/export/core/ffmpegcommand.h"
#include "ui/export/core/mpvscript.h"
#include "ui/export/core/vlcextension.h"
#include "ui/export/core/xspf.h"
#include "ui/model/document.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// No control character but the line feed reaches a line-based format.
void requirePrintable(const std::string &text)
{
    for (char c : text) {
        if (c != '\n' && static_cast<unsigned char>(c) < 0x20)
            __builtin_trap();
    }
}

} // namespace

// A document from the input through every exporter: each yields its text, the line formats hold
// no control characters, the playlist is well-formed XML, and the EDL either fits or says why.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace veilcast;
    auto project = model::parseProject(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!project)
        return 0;
    requirePrintable(exporters::generateAssSubtitles(*project));
    if (auto edl = exporters::generateCmxEdl(*project))
        requirePrintable(*edl);
    else if (edl.error().empty())
        __builtin_trap();

    QXmlStreamReader reader(QByteArray::fromStdString(exporters::generateXspfPlaylist(*project)));
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        __builtin_trap();

    const exporters::FfmpegCommand ffmpeg = exporters::buildFfmpegCommand(*project);
    for (const std::string &line : ffmpeg.explanation)
        requirePrintable(line);
    (void)exporters::generateMpvScript(*project);
    (void)exporters::generateVlcExtension(*project);
    (void)exporters::generateVlcInterface(*project);
    return 0;
}

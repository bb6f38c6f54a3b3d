/*
 * Turns the Project's enabled skip cues into an XSPF playlist whose tracks all play the same media
 * file, each between two skips. computePlaySegments merges nearby skips into stretches and keeps
 * the gaps between them as numbered segments. generateXspfPlaylist writes one track per segment
 * with VLC start-time and stop-time options. xspfLocation turns the source file name into the URL
 * that every track points to.
 */
#include "ui/export/core/xspf.h"

#include "ui/export/core/cueorder.h"
#include "ui/export/core/numberformat.h"
#include "ui/export/core/textsafety.h"

#include <QString>
#include <QUrl>

#include <algorithm>

namespace veilcast::exporters {

namespace {

// A skip that starts up to 100 ms after the current stretch ends joins that stretch.
constexpr double kMergeGapMs = 100;
// A kept piece must be longer than this, so pieces of 200 ms or less are left out.
constexpr double kShortestPieceMs = 200;

struct Stretch
{
    double startMs;
    double endMs;
};

} // namespace

std::vector<PlaySegment> computePlaySegments(const model::Project &project)
{
    // A cue of another type whose action is "skip" is cut as well: the playlist only leaves out.
    const model::CensorPlan plan = model::CensorPlan::build(project);
    const double duration = plan.metadata().durationMs;
    // A duration of 1000 ms or less is replaced by 1000 ms as the end of the final segment.
    const double total = duration > 1000 ? duration : 1000;
    std::vector<Stretch> stretches;
    for (const model::PlannedCue *cue : enabledCuesByStart(plan)) {
        if (cue->kind != model::CueKind::Skip && cue->action != model::CueAction::Skip)
            continue;
        // Cues arrive in start order, so only the last stretch can absorb a cue. Skips at
        // 1000–2000 and 2050–3000 become one stretch 1000–3000, because 2050 ≤ 2100.
        if (!stretches.empty() && cue->startMs <= stretches.back().endMs + kMergeGapMs)
            stretches.back().endMs = std::max(stretches.back().endMs, cue->endMs);
        else
            stretches.push_back({cue->startMs, cue->endMs});
    }

    std::vector<PlaySegment> segments;
    double cursor = 0;
    int part = 1;
    for (const Stretch &stretch : stretches) {
        // A gap of 200 ms or less is dropped, but the cursor still moves past the stretch. Part
        // numbers count only the segments that are kept.
        if (stretch.startMs > cursor + kShortestPieceMs)
            segments.push_back({cursor, stretch.startMs, part++});
        cursor = std::max(cursor, stretch.endMs);
    }
    // Example: with a duration of 10000 and one stretch at 2000–3000, Part 1 is 0–2000 and Part 2
    // is 3000–10000.
    if (total > cursor + kShortestPieceMs)
        segments.push_back({cursor, total, part++});
    // When the skips leave no piece long enough, one segment plays the whole media instead of
    // writing an empty track list.
    if (segments.empty())
        segments.push_back({0, total, 1});
    return segments;
}

std::string xspfLocation(std::string_view fileName)
{
    QString path = QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
    QUrl url;
    // A drive letter is recognised from the text alone, whatever platform the studio runs on.
    const bool windowsDrive = path.size() >= 3 && path[0].isLetter() && path[1] == QLatin1Char(':')
                              && (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/'));
    if (windowsDrive) {
        url.setScheme(QStringLiteral("file"));
        url.setPath(QLatin1Char('/') + path.replace(QLatin1Char('\\'), QLatin1Char('/')), QUrl::DecodedMode);
    } else if (path.startsWith(QLatin1Char('/'))) {
        url = QUrl::fromLocalFile(path);
    } else {
        // A relative reference whose first segment holds ":" would read as a scheme.
        if (path.section(QLatin1Char('/'), 0, 0).contains(QLatin1Char(':')))
            path.prepend(QStringLiteral("./"));
        // DecodedMode takes "%" as a literal character, so it is written as %25 instead of being
        // read as an escape.
        url.setPath(path, QUrl::DecodedMode);
    }
    return url.toEncoded(QUrl::FullyEncoded).toStdString();
}

std::string generateXspfPlaylist(const model::Project &project)
{
    const std::string title = project.title();
    const std::string source = project.sourceFile();
    const std::string location
        = xmlText(xspfLocation(source.empty() ? (title.empty() ? "movie" : title) + ".mp4" : source));
    const std::string displayTitle = xmlText(title.empty() ? "Veilcast Video" : title);

    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<playlist xmlns=\"http://xspf.org/ns/0/\" "
           "xmlns:vlc=\"http://www.videolan.org/vlc/playlist/ns/0/\" "
           "version=\"1\">\n";
    out += "  <title>" + displayTitle + " (Veilcast Cut)</title>\n";
    out += "  <trackList>\n";
    const auto segments = computePlaySegments(project);
    for (size_t i = 0; i < segments.size(); ++i) {
        const PlaySegment &segment = segments[i];
        if (i > 0)
            out += "\n";
        out += "    <track>\n";
        out += "      <location>" + location + "</location>\n";
        out += "      <title>" + displayTitle + " - Part " + std::to_string(segment.partNumber)
               + "</title>\n";
        out += "      <extension application=\"http://www.videolan.org/vlc/playlist/ns/0/\">\n";
        // vlc:id counts tracks from 0, while the part numbers in the titles start at 1.
        out += "        <vlc:id>" + std::to_string(i) + "</vlc:id>\n";
        // Three decimals are written, so a segment starting at 2000 ms gives start-time=2.000.
        out += "        <vlc:option>start-time=" + secondsFixed(segment.startMs, 3) + "</vlc:option>\n";
        out += "        <vlc:option>stop-time=" + secondsFixed(segment.endMs, 3) + "</vlc:option>\n";
        out += "      </extension>\n";
        out += "    </track>";
    }
    out += "\n  </trackList>\n";
    out += "</playlist>";
    return out;
}

} // namespace veilcast::exporters

/*
 * Reads film and subtitle file names into tokens, title words, a year, a language and flags, then
 * scores how well each subtitle fits a chosen video. matchSubtitles parses the video and gathers
 * the other videos in the same list. It scores every subtitle file through scoreSubtitle against
 * them, keeps scores at or above the threshold and sorts the survivors. Scores come in fixed
 * steps: 100 for the same stem, 95 or 90 for a stem prefix, 85 for title coverage, 80 for a
 * subtitle folder, else 0.
 */
#include "ui/subtitles/core/medianames.h"

#include "ui/model/text.h"
#include "ui/subtitles/core/mediaextensions.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>

namespace veilcast::subtitles {

namespace {

using namespace std::string_view_literals;

// Tokens that describe a release, never a title. Entries holding "-" or "." can never equal a
// token, since tokens are split there; they stay so the list reads as release names are written.
constexpr std::array kReleaseTags{
    "1080p"sv,     "720p"sv,   "480p"sv,   "2160p"sv,    "4k"sv,      "uhd"sv,      "hd"sv,        "fhd"sv,
    "sd"sv,        "bluray"sv, "bdrip"sv,  "brrip"sv,    "webrip"sv,  "web-dl"sv,   "web"sv,       "dvdrip"sv,
    "hdrip"sv,     "remux"sv,  "proper"sv, "repack"sv,   "unrated"sv, "extended"sv, "directors"sv, "cut"sv,
    "x264"sv,      "x265"sv,   "h264"sv,   "h265"sv,     "hevc"sv,    "avc"sv,      "xvid"sv,      "divx"sv,
    "aac"sv,       "ac3"sv,    "dts"sv,    "dts-hd"sv,   "atmos"sv,   "dd5.1"sv,    "5.1"sv,       "7.1"sv,
    "truehd"sv,    "yify"sv,   "yts"sv,    "rarbg"sv,    "eztv"sv,    "cinefile"sv, "sparks"sv,    "fgt"sv,
    "dimension"sv, "evo"sv,    "rargb"sv,  "galaxyrg"sv, "amzn"sv,    "nf"sv,       "hmax"sv,      "dsnp"sv,
    "atvp"sv};

// One language the matcher can name: its display name and the lower-case tokens that stand for it.
struct Language
{
    std::string_view name;
    std::array<std::string_view, 5> keys; // unused slots stay empty
};

// Keys are compared with tokens that nameTokens has already lower-cased, so each key is written in
// lower case. A token names the first language listing it.
constexpr std::array kLanguages{
    Language{"English", {"en", "eng", "english"}},
    Language{"Spanish", {"es", "spa", "spanish", "espanol"}},
    Language{"French", {"fr", "fra", "fre", "french", "francais"}},
    Language{"German", {"de", "ger", "deu", "german", "deutsch"}},
    Language{"Italian", {"it", "ita", "italian", "italiano"}},
    Language{"Portuguese", {"pt", "por", "portuguese"}},
    Language{"Russian", {"ru", "rus", "russian"}},
    Language{"Arabic", {"ar", "ara", "arabic"}},
    Language{"Hindi", {"hi", "hin", "hindi"}},
    Language{"Urdu", {"ur", "urd", "urdu"}},
    Language{"Japanese", {"ja", "jpn", "japanese"}},
    Language{"Korean", {"ko", "kor", "korean"}},
    Language{"Chinese", {"zh", "chi", "zho", "chinese"}},
    Language{"Turkish", {"tr", "tur", "turkish"}},
    Language{"Dutch", {"nl", "dut", "nld", "dutch"}},
    Language{"Polish", {"pl", "pol", "polish"}},
    Language{"Swedish", {"sv", "swe", "swedish"}},
    Language{"Indonesian", {"id", "ind", "indonesian"}},
    Language{"Vietnamese", {"vi", "vie", "vietnamese"}},
};

// Folders in which subtitles of the one video beside them are commonly kept.
constexpr std::array kSubtitleFolders{"subs"sv, "subtitles"sv, "sub"sv, "caption"sv, "captions"sv};

// A linear search, enough for these short fixed tables.
template<std::size_t N> bool contains(const std::array<std::string_view, N> &list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool isReleaseTag(std::string_view token)
{
    return contains(kReleaseTags, token);
}

std::optional<std::string_view> languageOf(std::string_view token)
{
    for (const auto &language : kLanguages) {
        // The empty check keeps an empty token from matching the empty padding slots of the keys.
        if (!token.empty() && contains(language.keys, token))
            return language.name;
    }
    return std::nullopt;
}

// The punctuation that splits a name into tokens; white space is measured separately by
// nameTokens.
bool isNameSeparator(char c)
{
    switch (c) {
    case '.':
    case '_':
    case '-':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
        return true;
    default:
        return false;
    }
}

// The first 19xx or 20xx standing as a whole word.
std::optional<int> yearIn(std::string_view name)
{
    // Each four-digit window starting with 19 or 20 is accepted only when the characters on both
    // sides, where present, are not word characters. So a run such as "21999" gives no year: its
    // "1999" has a word character before it.
    for (std::size_t at = 0; at + 4 <= name.size(); ++at) {
        const std::string_view digits = name.substr(at, 4);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        if (digits.substr(0, 2) != "19" && digits.substr(0, 2) != "20")
            continue;
        const bool freeBefore = at == 0 || !text::isAsciiWordCharacter(name[at - 1]);
        const bool freeAfter = at + 4 == name.size() || !text::isAsciiWordCharacter(name[at + 4]);
        if (freeBefore && freeAfter)
            return std::stoi(std::string(digits));
    }
    return std::nullopt;
}

bool hasToken(const std::vector<std::string> &tokens, std::string_view token)
{
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// A folder of the path, between two separators, that holds subtitles by convention.
bool inSubtitleFolder(std::string_view path)
{
    // Lower-cased so "Subs" or "SUBTITLES" match. Only segments with a separator on both sides are
    // tested: "movie/Subs/en.srt" matches on "subs", but in "Subs/en.srt" the first separator
    // comes after "Subs", so nothing matches.
    const std::string lowered = text::unicodeLower(path);
    std::size_t start = lowered.find_first_of("/\\");
    while (start != std::string::npos) {
        const std::size_t stop = lowered.find_first_of("/\\", start + 1);
        if (stop == std::string::npos)
            break;
        if (contains(kSubtitleFolders, std::string_view(lowered).substr(start + 1, stop - start - 1)))
            return true;
        start = stop;
    }
    return false;
}

qsizetype utf16Length(std::string_view text)
{
    // The remainder is measured in UTF-16 units as a QString counts them, not in UTF-8 bytes, so
    // accented letters count once toward the 15 limit.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).size();
}

// The user's collation. The C locale would compare code points, which is no alphabetical order
// (every capital before every small letter), so there the English order stands in.
QCollator alphabeticalCollator()
{
    const QLocale locale;
    return QCollator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
}

} // namespace

std::string_view fileNameOf(std::string_view path)
{
    // Both slash kinds are taken, so Windows and POSIX paths split alike.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view withoutExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // The name is kept whole when it has no dot, ends in a dot, or has a '/' after its last dot,
    // which then belongs to a folder. So "film.mkv" gives "film", "film." stays as it is, and
    // ".srt" gives an empty name.
    if (dot == std::string_view::npos || dot + 1 == name.size()
        || name.find('/', dot) != std::string_view::npos)
        return name;
    return name.substr(0, dot);
}

std::vector<std::string> nameTokens(std::string_view name)
{
    // For "The.Matrix (1999)" this yields "the", "matrix", "1999". whiteSpaceLengthAt may span
    // several bytes, and any other character just extends the current token.
    const std::string lowered = text::unicodeLower(name);
    const std::string_view text = lowered;
    std::vector<std::string> tokens;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = text::whiteSpaceLengthAt(text, at);
        if (length == 0 && isNameSeparator(text[at]))
            length = 1;
        if (length == 0) {
            ++at;
            continue;
        }
        // A separator directly after another leaves at == start here, so no empty token is
        // emitted.
        if (at > start)
            tokens.emplace_back(text.substr(start, at - start));
        at += length;
        start = at;
    }
    // The text may end inside a token, which still needs emitting.
    if (at > start)
        tokens.emplace_back(text.substr(start, at - start));
    return tokens;
}

bool isChoosableVideoName(std::string_view name)
{
    return hasMediaExtension(name, MediaUse::OpenableVideo);
}

bool isOtherVideoName(std::string_view name)
{
    return hasMediaExtension(name, MediaUse::OtherVideo);
}

bool isSubtitleName(std::string_view name)
{
    return hasMediaExtension(name, MediaUse::Subtitle);
}

VideoNameInfo parseVideoName(std::string_view nameOrPath)
{
    VideoNameInfo info;
    // From "The.Matrix.1999.1080p.mkv": stem "the.matrix.1999.1080p", year 1999, title tokens
    // "the" and "matrix".
    info.raw = std::string(fileNameOf(nameOrPath));
    const std::string_view bare = withoutExtension(info.raw);
    info.stem = text::unicodeLower(bare);
    // The year is looked for in the case-kept name, but it is digits only, so it still equals a
    // lower-cased token.
    info.year = yearIn(bare);
    const std::string yearDigits = info.year ? std::to_string(*info.year) : std::string();

    const std::vector<std::string> tokens = nameTokens(bare);
    for (const auto &token : tokens) {
        // Words after the year are taken as release details, not title.
        if (info.year && token == yearDigits)
            break;
        if (!isReleaseTag(token))
            info.titleTokens.push_back(token);
    }
    // A name that opens with its year (or only tags before it) keeps every other word as its title.
    if (info.titleTokens.empty()) {
        // For "1999.Matrix.mkv" the first pass stops at once, and this pass keeps "matrix".
        for (const auto &token : tokens) {
            if (!isReleaseTag(token) && !(info.year && token == yearDigits))
                info.titleTokens.push_back(token);
        }
    }
    return info;
}

SubtitleNameInfo parseSubtitleName(std::string_view nameOrPath)
{
    SubtitleNameInfo info;
    info.cleanName = std::string(withoutExtension(fileNameOf(nameOrPath)));
    // "forced" and "sdh"/"cc" are tested before any language, so those tokens never name one. Only
    // the first language token is kept: "Film.en.fr.srt" is English.
    for (const auto &token : nameTokens(info.cleanName)) {
        if (token == "forced") {
            info.isForced = true;
        } else if (token == "sdh" || token == "cc") {
            info.isSdh = true;
        } else if (!info.language) {
            if (auto language = languageOf(token))
                info.language = std::string(*language);
        }
    }
    return info;
}

std::string subtitleLabel(const SubtitleNameInfo &info, std::string_view videoRaw, bool exact)
{
    std::string label;
    // For English and forced this gives "English [Forced]". A name without a language and not
    // exact falls back to its own name, or to the video's name when the subtitle name is empty, as
    // it is for ".srt".
    if (info.language)
        label = *info.language;
    else if (exact)
        label = "Default Subtitles";
    else
        label = info.cleanName.empty() ? std::string(videoRaw) : info.cleanName;
    if (info.isForced)
        label += " [Forced]";
    if (info.isSdh)
        label += " [SDH]";
    return label;
}

SubtitleScore scoreSubtitle(std::string_view subtitleNameOrPath, const VideoNameInfo &video,
                            const std::vector<VideoNameInfo> &otherVideos)
{
    const SubtitleNameInfo info = parseSubtitleName(subtitleNameOrPath);
    // Labels are built only for scores above 0; unmatched results keep the parsed language and
    // flags but carry no label.
    const auto scored = [&](int score, bool exact) {
        return SubtitleScore{score, subtitleLabel(info, video.raw, exact), info.language, info.isForced,
                             info.isSdh};
    };
    const auto unmatched = [&] {
        return SubtitleScore{0, {}, info.language, info.isForced, info.isSdh};
    };

    // cleanName keeps its letter case, while the video's stem is lower-case, so both are compared
    // in lower case.
    const std::string name = text::unicodeLower(info.cleanName);
    if (name == video.stem)
        return scored(100, true);
    if (startsWith(name, video.stem)) {
        std::string_view rest = std::string_view(name).substr(video.stem.size());
        // Leading joiners are dropped so "film.en" and "film - en" leave the same remainder "en".
        // Under 15 UTF-16 units scores 95, longer remainders such as a whole commentary title
        // score 90.
        while (!rest.empty() && (rest.front() == '.' || rest.front() == '_' || rest.front() == '-'))
            rest.remove_prefix(1);
        return scored(utf16Length(rest) < 15 ? 95 : 90, false);
    }

    const std::vector<std::string> tokens = nameTokens(name);
    const auto allAmongTokens = [&](const std::vector<std::string> &words) {
        return std::all_of(words.begin(), words.end(),
                           [&](const std::string &w) { return hasToken(tokens, w); });
    };
    // A subtitle that another video in the list claims, by starting with its stem or by holding
    // all its title words, scores 0 for this video. This runs only after the prefix tests above.
    for (const auto &other : otherVideos) {
        if (startsWith(name, other.stem))
            return unmatched();
        if (!other.titleTokens.empty() && allAmongTokens(other.titleTokens))
            return unmatched();
    }
    // Without title words there is nothing to cover, and this also keeps the division below away
    // from zero.
    if (video.titleTokens.empty())
        return unmatched();

    const auto found = std::count_if(video.titleTokens.begin(), video.titleTokens.end(),
                                     [&](const std::string &w) { return hasToken(tokens, w); });
    // With title "the", "matrix": "Matrix.1999.eng" finds one of two, coverage 0.5, too low for
    // 85. "The Matrix 1999 eng" finds both, 1.0, and with the year present it scores 85.
    const double coverage = static_cast<double>(found) / static_cast<double>(video.titleTokens.size());
    // The year counts only when the video has one; then it must appear as a token of its own.
    const bool yearPasses = !video.year || hasToken(tokens, std::to_string(*video.year));
    if (coverage >= 0.75 && yearPasses)
        return scored(85, false);
    // The folder fallback applies only when the list holds no other video. Then a language token,
    // or half the title words, is enough.
    if (otherVideos.empty() && inSubtitleFolder(subtitleNameOrPath) && (info.language || coverage >= 0.5))
        return scored(80, false);
    return unmatched();
}

std::vector<SubtitleMatch> matchSubtitles(std::string_view video, const std::vector<std::string> &files,
                                          int threshold)
{
    const VideoNameInfo videoInfo = parseVideoName(video);
    std::vector<VideoNameInfo> otherVideos;
    for (const auto &file : files) {
        // Files whose bare name equals the video's, case included, are left out even from other
        // folders, so the video never competes with itself.
        if (fileNameOf(file) != videoInfo.raw && isOtherVideoName(file))
            otherVideos.push_back(parseVideoName(file));
    }

    std::vector<SubtitleMatch> matches;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Only subtitle extensions are scored; `i` records each file's position in the caller's
        // list.
        if (!isSubtitleName(files[i]))
            continue;
        SubtitleScore score = scoreSubtitle(files[i], videoInfo, otherVideos);
        if (score.score >= threshold)
            matches.push_back({i, files[i], score.score, std::move(score.label), std::move(score.language),
                               score.isForced, score.isSdh});
    }

    QCollator collator = alphabeticalCollator();
    // Stable, so files that tie on score, English and collation keep their order in `files`.
    std::stable_sort(
        matches.begin(), matches.end(), [&collator](const SubtitleMatch &a, const SubtitleMatch &b) {
            if (a.score != b.score)
                return a.score > b.score;
            // An absent language compares unequal to "English", so unnamed files sort with the
            // other languages.
            const bool aEnglish = a.language == "English";
            const bool bEnglish = b.language == "English";
            if (aEnglish != bEnglish)
                return aEnglish;
            return collator.compare(QString::fromStdString(a.filename), QString::fromStdString(b.filename))
                   < 0;
        });
    return matches;
}

} // namespace veilcast::subtitles

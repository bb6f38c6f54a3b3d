#include "src/lib/launch_scan.h"

#include "ui/model/text.h"
#include "ui/subtitles/core/mediaextensions.h"

#include <system_error>

namespace veilcast::host {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kScheme = "veilcast://";

// Quotes are not matched in pairs. All leading and then all trailing double quotes go first, then
// single quotes, so "\"clip.mp4" and "\"'clip.mp4'\"" both become clip.mp4.
std::string_view stripQuotes(std::string_view text)
{
    while (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '"')
        text.remove_suffix(1);
    while (!text.empty() && text.front() == '\'')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '\'')
        text.remove_suffix(1);
    return text;
}

// Any error counts as absent.
bool pathExists(const fs::path &path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

bool existsFrom(const fs::path &cwd, std::string_view text)
{
    fs::path path{std::string(text)};
    return pathExists(path.is_relative() ? cwd / path : path);
}

// Both separator kinds count on every platform, so a Windows-style "\\host" is recognised
// anywhere.
bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The path a link names, when the link form accepts it.
std::optional<std::string> linkPath(std::string_view rest, const fs::path &cwd)
{
    // Query keys "path", "file" and "video" match after trimming, with case ignored. The first one
    // with a non-empty value decides, and if that value is not a local path the whole link is
    // rejected without trying the path part. E.g. "x?FILE=%2Fm%2Fclip.mp4" gives "/m/clip.mp4".
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        std::string_view query = rest.substr(question + 1);
        while (true) {
            auto amp = query.find('&');
            std::string_view piece = query.substr(0, amp);
            auto eq = piece.find('=');
            std::string key = text::asciiLower(text::trimWhiteSpace(piece.substr(0, eq)));
            std::string_view value = eq == std::string_view::npos
                                         ? std::string_view{}
                                         : text::trimWhiteSpace(piece.substr(eq + 1));
            if ((key == "path" || key == "file" || key == "video") && !value.empty()) {
                std::string decoded = percent_decode(value);
                if (!is_local_path_form(decoded))
                    return std::nullopt;
                // A query value needs neither to exist nor to have a media extension.
                return normalize_path_arg(decoded, cwd);
            }
            if (amp == std::string_view::npos)
                break;
            query.remove_prefix(amp + 1);
        }
    }
    // Without a usable query key the text after the scheme is the path, with an optional "open/"
    // in front, e.g. "open/%2Fm%2Fclip.mp4".
    std::string_view encoded = rest;
    if (encoded.starts_with("open/"))
        encoded.remove_prefix(5);
    if (encoded.empty())
        return std::nullopt;
    std::string decoded = percent_decode(encoded);
    if (!is_local_path_form(decoded))
        return std::nullopt;
    // A link path must exist or at least look like openable media.
    if (existsFrom(cwd, decoded) || is_openable_media_path(decoded))
        return normalize_path_arg(decoded, cwd);
    return std::nullopt;
}

} // namespace

bool is_openable_media_path(std::string_view path)
{
    return subtitles::hasMediaExtension(path, subtitles::MediaUse::OpenableVideo)
           || text::endsWithIgnoringAsciiCase(path, ".censor.json");
}

std::string percent_decode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A "%" needs two characters after it. When they are not both hex digits, as in "%zz", the
        // "%" is kept as it is.
        if (c == '%' && i + 2 < text.size()) {
            int high = text::hexDigitValue(text[i + 1]);
            int low = text::hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // E.g. "%2F" gives 2 * 16 + 15 = 47, the byte for "/".
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        // "+" always becomes a space, so "a%20b+c" decodes to "a b c" and a literal plus must
        // arrive as "%2B".
        bytes.push_back(c == '+' ? ' ' : c);
    }
    return text::lossyUtf8(bytes);
}

std::string normalize_path_arg(std::string_view raw, const fs::path &cwd)
{
    // Whitespace is trimmed before the quotes are stripped, so " \"clip.mp4\" " works, but
    // whitespace inside the quotes stays.
    const std::string text(stripQuotes(text::trimWhiteSpace(raw)));
    if (text.empty())
        return text;
    std::error_code ec;
    fs::path path(text);
    if (path.is_relative()) {
        fs::path joined = cwd / path;
        // Only a relative path that exists under `cwd` is made absolute. When canonical resolution
        // fails, the joined path is returned.
        if (pathExists(joined)) {
            fs::path resolved = fs::canonical(joined, ec);
            return ec ? joined.string() : resolved.string();
        }
        // Not resolved against any other folder than the one the start came from.
        return text;
    }
    // canonical fails for a path that does not exist, which then keeps its trimmed text.
    fs::path resolved = fs::canonical(path, ec);
    if (ec)
        return text;
    std::string result = resolved.string();
    // A resolved result starting with the "\\?\" long-path prefix loses those four characters.
    if (result.starts_with("\\\\?\\"))
        result.erase(0, 4);
    return result;
}

bool names_media_protocol(std::string_view path)
{
    return subtitles::namesMediaProtocol(path);
}

bool is_local_path_form(std::string_view path)
{
    const std::string_view trimmed = stripQuotes(text::trimWhiteSpace(path));
    return !is_network_or_device_path(trimmed) && !names_media_protocol(trimmed);
}

bool is_network_or_device_path(std::string_view path)
{
    // Only text starting with two separators of either kind counts, e.g. "//host/share" or
    // "\\.\pipe\x". A single leading slash is local.
    if (path.size() < 2 || !isSeparator(path[0]) || !isSeparator(path[1]))
        return false;
    // "\\?\C:\..." is only the long form of a local path; "\\?\UNC\host\..." reaches another machine.
    if (path.size() >= 4 && path[2] == '?' && isSeparator(path[3])) {
        std::string rest = text::asciiLower(path.substr(4, 4));
        return rest.size() == 4 && rest.starts_with("unc") && isSeparator(rest[3]);
    }
    return true;
}

std::optional<std::string> parse_launch_media_path(const std::vector<std::string> &args, const fs::path &cwd)
{
    // Index 0 is the program's own path and is skipped.
    for (size_t i = 1; i < args.size();) {
        std::string_view t = text::trimWhiteSpace(args[i]);
        // The flag and its value are both consumed. A value that is empty, starts with "-" or
        // names a protocol is dropped without being tried as a bare argument.
        if (t == "-v" || t == "-f" || t == "--file" || t == "--video") {
            if (i + 1 < args.size()) {
                std::string_view next = text::trimWhiteSpace(args[i + 1]);
                // The value after a flag needs neither to exist nor to look like media.
                if (!next.empty() && !next.starts_with('-') && !names_media_protocol(stripQuotes(next)))
                    return normalize_path_arg(args[i + 1], cwd);
            }
            i += 2;
            continue;
        }
        // The prefix contains "=", so find never returns npos here.
        if (t.starts_with("--video=") || t.starts_with("--file=")) {
            std::string_view value = text::trimWhiteSpace(t.substr(t.find('=') + 1));
            if (!value.empty() && !names_media_protocol(stripQuotes(value)))
                return normalize_path_arg(value, cwd);
            ++i;
            continue;
        }
        // A link that names nothing usable is skipped and the scan goes on.
        if (t.starts_with(kScheme)) {
            if (auto path = linkPath(t.substr(kScheme.size()), cwd))
                return path;
            ++i;
            continue;
        }
        // Other options are skipped one at a time, so an option's own value is then tested as a
        // bare argument.
        if (t.starts_with('-')) {
            ++i;
            continue;
        }
        std::string_view stripped = stripQuotes(t);
        // A bare argument must look like openable media or exist relative to `cwd`.
        if (!stripped.empty() && !names_media_protocol(stripped)
            && (is_openable_media_path(stripped) || existsFrom(cwd, stripped)))
            return normalize_path_arg(stripped, cwd);
        ++i;
    }
    return std::nullopt;
}

} // namespace veilcast::host

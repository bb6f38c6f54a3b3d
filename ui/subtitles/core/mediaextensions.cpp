/*
 * Answers three questions against the single extension table. It lists the extensions that serve a
 * use, tests whether a name ends in one of them, and tests whether a name would be read as a
 * protocol rather than a file.
 */
#include "ui/subtitles/core/mediaextensions.h"

#include "ui/model/text.h"

namespace veilcast::subtitles {

bool MediaExtension::has(MediaUse use) const
{
    switch (use) {
    case MediaUse::OpenableVideo:
        return openableVideo;
    case MediaUse::CompanionVideo:
        return companionVideo;
    case MediaUse::OtherVideo:
        return otherVideo;
    case MediaUse::Subtitle:
        return subtitle;
    }
    // Reached only for a value outside the enum's four uses, which then counts as no use at all.
    return false;
}

std::vector<std::string_view> mediaExtensions(MediaUse use)
{
    std::vector<std::string_view> names;
    for (const MediaExtension &extension : kMediaExtensions) {
        if (extension.has(use))
            names.push_back(extension.name);
    }
    return names;
}

bool hasMediaExtension(std::string_view nameOrPath, MediaUse use)
{
    for (const MediaExtension &extension : kMediaExtensions) {
        // The size test guarantees room for the dot, so a bare "mp4" never matches.
        if (!extension.has(use) || nameOrPath.size() <= extension.name.size())
            continue;
        // For "clip.MP4": size 8 minus 3 minus 1 puts the dot at index 4, which holds '.', so the
        // case-blind suffix test decides.
        const std::size_t dot = nameOrPath.size() - extension.name.size() - 1;
        if (nameOrPath[dot] == '.' && text::endsWithIgnoringAsciiCase(nameOrPath, extension.name))
            return true;
    }
    return false;
}

bool namesMediaProtocol(std::string_view name)
{
    static constexpr std::string_view kSchemeCharacters
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.";
    const std::size_t span = name.find_first_not_of(kSchemeCharacters);
    if (span == std::string_view::npos || (name[span] != ':' && name[span] != ','))
        return false;
    // "C:" has span 1 and is kept as a drive path, while "x,opts:" with span 1 still counts. A
    // name starting with ':' has span 0 and fails both tests.
    return span >= 2 || (span == 1 && name[span] == ',');
}

} // namespace veilcast::subtitles

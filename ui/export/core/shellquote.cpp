/*
 * Quotes file names and option values so that a command pasted into a POSIX shell or into
 * PowerShell receives each one as a single word. quoteFileName keeps double quotes for names made
 * only of ordinary characters and single-quotes every other name. quoteWord leaves plain words
 * bare. Both fall back to singleQuoted, whose escaping depends on the chosen shell flavor.
 */
#include "ui/export/core/shellquote.h"

#include <QChar>
#include <QList>
#include <QString>

namespace veilcast::exporters {

namespace {

bool isOrdinaryAscii(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::u32string_view(U" ._-()[],+@").find(c) != std::u32string_view::npos;
}

bool isOrdinaryName(std::string_view name)
{
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Text that is not valid UTF-8 does not survive the round trip and is never ordinary.
    if (text.toStdString() != name)
        return false;
    // A non-ASCII character counts as ordinary only when Qt classes it as a letter. Accented names
    // therefore keep double quotes, while symbols and other characters outside the ASCII set lead
    // to single quotes.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80 ? !isOrdinaryAscii(c) : !QChar::isLetter(c))
            return false;
    }
    return true;
}

std::string singleQuoted(std::string_view text, ShellFlavor shell)
{
    std::string out = "'";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (shell == ShellFlavor::Posix) {
            // A POSIX single-quoted string cannot contain a quote. Each quote therefore closes the
            // string, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
            if (c == '\'')
                out += "'\\''";
            else
                out.push_back(c);
            continue;
        }
        // PowerShell reads the typographic single quotes U+2018 to U+201B as quote marks too;
        // each one is doubled, as the plain quote is.
        out.push_back(c);
        if (c == '\'') {
            out.push_back('\'');
        } else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80'
                   && static_cast<unsigned char>(text[i + 2]) >= 0x98
                   && static_cast<unsigned char>(text[i + 2]) <= 0x9B) {
            out.append(text.substr(i + 1, 2));
            out.append(text.substr(i, 3));
            i += 2;
        }
    }
    out += "'";
    return out;
}

} // namespace

ShellFlavor nativeShell()
{
#if defined(_WIN32)
    return ShellFlavor::PowerShell;
#else
    return ShellFlavor::Posix;
#endif
}

std::string quoteFileName(std::string_view name, ShellFlavor shell)
{
    if (isOrdinaryName(name))
        return "\"" + std::string(name) + "\"";
    return singleQuoted(name, shell);
}

std::string quoteWord(std::string_view word, ShellFlavor shell)
{
    // An empty word is never plain, so it becomes the quoted empty string '' and still counts as
    // one word.
    bool plain = !word.empty();
    for (const char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                        || c == '-' || c == '.';
        plain = plain && ok;
    }
    return plain ? std::string(word) : singleQuoted(word, shell);
}

} // namespace veilcast::exporters

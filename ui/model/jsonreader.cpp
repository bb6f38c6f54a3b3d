#include "ui/model/jsonreader.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace veilcast::model {

namespace {

// "line 3, column 14" of a byte position, counted from 1 as editors do.
std::string lineAndColumn(std::string_view text, std::size_t position)
{
    position = std::min(position, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < position; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // The reader reports the position after the byte it stopped on.
    const std::size_t column = position > lineStart ? position - lineStart : 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The reason inside the library's message, without its numbering, its position (given our own
// way) or the input it quotes ("; last read: '...'"), which may hold any byte.
std::string plainReason(const nlohmann::detail::exception &error)
{
    if (error.id == 406)
        return "number too large";
    std::string_view message = error.what();
    if (auto bracket = message.find("] "); bracket != std::string_view::npos)
        message.remove_prefix(bracket + 2);
    if (auto colon = message.find(": ");
        message.starts_with("parse error") && colon != std::string_view::npos)
        message.remove_prefix(colon + 2);
    if (auto dash = message.find(" - ");
        message.starts_with("syntax error") && dash != std::string_view::npos)
        message.remove_prefix(dash + 3);
    message = message.substr(0, message.find("; last read"));
    std::string reason;
    for (char c : message) {
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f)
            reason.push_back(c);
    }
    return reason.empty() ? "syntax error" : reason;
}

// Builds the value as the reader walks the text, so nesting is refused at the level that goes too
// deep instead of after a value of any depth exists.
class Builder : public nlohmann::json_sax<Json>
{
public:
    Builder(std::string_view text, int maxDepth)
        : m_text(text)
        , m_maxDepth(static_cast<std::size_t>(maxDepth))
    {}

    Json &result() { return m_root; }
    const std::string &error() const { return m_error; }

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t &) override { return add(value); }
    bool string(string_t &value) override { return add(std::move(value)); }
    bool binary(binary_t &) override { return add(nullptr); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool key(string_t &name) override
    {
        m_key = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string &,
                     const nlohmann::detail::exception &error) override
    {
        m_error = "not valid JSON at " + lineAndColumn(m_text, position) + ": " + plainReason(error);
        return false;
    }

private:
    // Places a value where the text has it and returns where it now lives.
    Json *place(Json value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json &parent = *m_open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A repeated key keeps its first place and takes the later value, as the library does.
        Json &slot = parent[m_key];
        slot = std::move(value);
        return &slot;
    }
    bool add(Json value)
    {
        place(std::move(value));
        return true;
    }
    bool open(Json container)
    {
        if (m_open.size() >= m_maxDepth) {
            m_error = "nested deeper than " + std::to_string(m_maxDepth) + " levels";
            return false;
        }
        // Only the innermost open container grows, so the pointers to its parents stay valid.
        m_open.push_back(place(std::move(container)));
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    std::string_view m_text;
    std::size_t m_maxDepth;
    Json m_root;
    std::vector<Json *> m_open;
    std::string m_key;
    std::string m_error;
};

} // namespace

bool looksLikeUtf16(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return true;
    if (bytes.size() < 2)
        return false;
    auto ascii = [](char c) {
        return c != 0 && static_cast<unsigned char>(c) < 0x80;
    };
    return (bytes[0] == 0 && ascii(bytes[1])) || (ascii(bytes[0]) && bytes[1] == 0);
}

Result<Json> readJsonText(std::string_view text, int maxDepth)
{
    if (looksLikeUtf16(text))
        return fail("the text is UTF-16; save it as UTF-8");
    Builder builder(text, maxDepth);
    const bool read = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!read || !builder.error().empty())
        return fail(builder.error().empty() ? std::string("not valid JSON") : builder.error());
    return std::move(builder.result());
}

} // namespace veilcast::model

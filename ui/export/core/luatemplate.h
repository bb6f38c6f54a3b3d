#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace veilcast::exporters {

// The fixed Lua of the player exports, kept as valid Lua files under ui/export/core/lua/ and
// embedded into the library byte for byte when it is built.
std::string_view mpvScriptTemplate();
std::string_view vlcExtensionTemplate();
std::string_view vlcInterfaceTemplate();

// What a template's placeholders stand for, by name.
using LuaTemplateValues = std::map<std::string, std::string, std::less<>>;

// Fills a template. Placeholders sit only where Lua ignores them, so every template parses:
// a line that is just "-- {{name}}" becomes the value (a block of generated lines), and
// "{{name}}" inside a string or a comment is replaced in place. Values are not searched for
// placeholders again, so document text cannot reach one; an unknown name stays as it is.
std::string fillLuaTemplate(std::string_view luaTemplate, const LuaTemplateValues &values);

// The block comment every generated Lua file starts with, without a final line feed: the
// heading, the document's title, who made it, then `details` as written (indentation included).
std::string luaBanner(std::string_view heading, std::string_view projectTitle,
                      std::span<const std::string_view> details);

} // namespace veilcast::exporters

#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace veilcast::model {

// Insertion-ordered, so key order and unknown members of a document survive an edit.
using Json = nlohmann::ordered_json;

// A number as a document stores it: whole values as integers, so they print without a decimal point.
Json jsonNumber(double value);

// Rewrites every whole-valued floating-point number in place as an integer (and -0 as 0).
void normaliseNumbers(Json &value);

// Tolerant readers for hand-edited documents: a member of the wrong type reads as missing.
std::optional<double> numberAt(const Json &object, std::string_view key);
std::optional<std::string> stringAt(const Json &object, std::string_view key);
double numberOr(const Json &object, std::string_view key, double fallback);
std::string stringOr(const Json &object, std::string_view key, std::string_view fallback = {});

// Sets a member, keeping its position when present and appending it otherwise.
void setMember(Json &object, std::string_view key, Json value);

// JavaScript truthiness, which the document format inherited for its one structural check.
bool isTruthy(const Json &value);

} // namespace veilcast::model

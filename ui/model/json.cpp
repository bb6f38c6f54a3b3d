/*
 * Helpers over the insertion-ordered JSON values documents are made of. jsonNumber and
 * normaliseNumbers decide how numbers are stored. The At readers return nothing for a non-object,
 * a missing key or a wrong type, and the Or readers add a fallback on top. setMember normalises a
 * value before storing it.
 */
#include "ui/model/json.h"

#include <cmath>
#include <limits>

namespace veilcast::model {

namespace {
// Beyond 2^53 a double no longer holds every integer, so larger values stay floating point.
constexpr double kExactIntegerLimit = 9007199254740992.0;
} // namespace

Json jsonNumber(double value)
{
    // Example: 8000.0 becomes integer 8000, while 0.5, infinities, NaN and whole values above 2^53
    // stay floating point. -0.0 passes the test and becomes integer 0.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kExactIntegerLimit)
        return Json(static_cast<std::int64_t>(value));
    return Json(value);
}

void normaliseNumbers(Json &value)
{
    // Only floats are rewritten. Integers and unsigned values already print without a decimal
    // point, and objects and arrays are walked recursively.
    if (value.is_number_float()) {
        value = jsonNumber(value.get<double>());
    } else if (value.is_structured()) {
        for (auto &child : value)
            normaliseNumbers(child);
    }
}

std::optional<double> numberAt(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    // is_number accepts integer, unsigned and float values, and get<double> converts each of them.
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

std::optional<std::string> stringAt(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

double numberOr(const Json &object, std::string_view key, double fallback)
{
    return numberAt(object, key).value_or(fallback);
}

std::string stringOr(const Json &object, std::string_view key, std::string_view fallback)
{
    auto found = stringAt(object, key);
    return found ? *found : std::string(fallback);
}

void setMember(Json &object, std::string_view key, Json value)
{
    // A non-object target is replaced by an empty object, which discards its old value.
    if (!object.is_object())
        object = Json::object();
    normaliseNumbers(value);
    // operator[] on an ordered_json keeps an existing key where it is and appends a new one at the
    // end.
    object[std::string(key)] = std::move(value);
}

bool isTruthy(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return false;
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::string:
        return !value.get_ref<const std::string &>().empty();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        double number = value.get<double>();
        // Both 0 and -0.0 compare equal to 0.0, so both are falsy, as is NaN.
        return number != 0.0 && !std::isnan(number);
    }
    default:
        return true; // objects and arrays, even empty ones
    }
}

} // namespace veilcast::model

#pragma once

#include <string>
#include <utility>
#include <variant>

namespace veilcast {

// The failure side of a Result: the exact text a user (or a calling tool) is shown.
struct Error
{
    std::string message;
};

inline Error fail(std::string message)
{
    return Error{std::move(message)};
}

// A value or the user-facing text of why there is none. Errors cross every boundary as values.
template<typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {}
    Result(Error error)
        : m_state(std::in_place_index<1>, std::move(error))
    {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }

    const std::string &error() const { return std::get<1>(m_state).message; }

private:
    std::variant<T, Error> m_state;
};

// For operations that only succeed or fail.
struct Done
{
};

using Status = Result<Done>;

inline Status ok()
{
    return Done{};
}

} // namespace veilcast

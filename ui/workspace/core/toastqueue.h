#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace veilcast::workspace {

inline constexpr double kToastDurationMs = 4500;
inline constexpr std::size_t kMaxToasts = 4;

// A short notification. Its action, when it has one, stays with whoever raised it; the queue
// keeps only the button's label.
struct Toast
{
    std::string id;
    std::string message;
    std::string type = "info"; // "info", "success", "warning" or "error"
    std::optional<std::string> actionLabel;
    double shownAtMs = 0;
    double durationMs = kToastDurationMs;

    bool operator==(const Toast &) const = default;
};

// The studio's notifications, oldest first: at most four, each gone 4500 ms after it was shown
// or when dismissed. Times are wall-clock milliseconds given by the owner, so the queue needs no
// clock and no timer of its own.
class ToastQueue
{
public:
    // The random characters of the identifiers come from a generator seeded here.
    explicit ToastQueue(std::uint64_t seed);

    // Appends a toast after the newest three; returns its id ("toast-<ms>-<4 of 0-9a-z>").
    std::string push(std::string message, std::string type = "info",
                     std::optional<std::string> actionLabel = std::nullopt, double nowMs = 0);
    // Removes that toast only; an unknown id changes nothing.
    void dismiss(const std::string &id);
    // Removes the toasts whose time is up; true if any went.
    bool expire(double nowMs);
    // When the next toast is due to go, to arm a single timer; none while the queue is empty.
    std::optional<double> nextExpiryMs() const;

    const std::vector<Toast> &toasts() const { return m_toasts; }

private:
    std::string newId(double nowMs);

    std::vector<Toast> m_toasts;
    std::mt19937_64 m_random;
};

} // namespace veilcast::workspace

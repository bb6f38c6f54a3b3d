/*
 * Holds the visible notifications oldest first, drops the oldest when a push would exceed four,
 * and prunes them by due times computed from the caller's clock; dismiss matches the ids that
 * newId makes unique among the toasts currently held.
 */
#include "ui/workspace/core/toastqueue.h"

#include <algorithm>
#include <cmath>

namespace veilcast::workspace {

ToastQueue::ToastQueue(std::uint64_t seed)
    : m_random(seed)
{}

std::string ToastQueue::newId(double nowMs)
{
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The bounds 0 to 35 span the 36 characters of kAlphabet, leaving out its terminating null.
    std::uniform_int_distribution<int> pick(0, 35);
    const std::string stamp = "toast-" + std::to_string(static_cast<long long>(std::floor(nowMs))) + "-";
    // Two toasts in one millisecond may draw the same characters; dismissing one must not take
    // the other with it.
    for (;;) {
        std::string id = stamp;
        for (int i = 0; i < 4; ++i)
            id += kAlphabet[pick(m_random)];
        if (std::none_of(m_toasts.begin(), m_toasts.end(),
                         [&](const Toast &toast) { return toast.id == id; }))
            return id;
    }
}

std::string ToastQueue::push(std::string message, std::string type, std::optional<std::string> actionLabel,
                             double nowMs)
{
    Toast toast;
    toast.id = newId(nowMs);
    toast.message = std::move(message);
    toast.type = std::move(type);
    toast.actionLabel = std::move(actionLabel);
    toast.shownAtMs = nowMs;
    // With four held, this keeps only the newest three, so the push below leaves four.
    if (m_toasts.size() >= kMaxToasts)
        m_toasts.erase(m_toasts.begin(), m_toasts.end() - (kMaxToasts - 1));
    m_toasts.push_back(std::move(toast));
    return m_toasts.back().id;
}

void ToastQueue::dismiss(const std::string &id)
{
    std::erase_if(m_toasts, [&](const Toast &toast) { return toast.id == id; });
}

bool ToastQueue::expire(double nowMs)
{
    // The bound is inclusive: a toast shown at 1000 with the default 4500 goes at nowMs 5500.
    return std::erase_if(m_toasts,
                         [&](const Toast &toast) { return nowMs >= toast.shownAtMs + toast.durationMs; })
           > 0;
}

std::optional<double> ToastQueue::nextExpiryMs() const
{
    std::optional<double> next;
    for (const Toast &toast : m_toasts)
        next
            = std::min(next.value_or(toast.shownAtMs + toast.durationMs), toast.shownAtMs + toast.durationMs);
    return next;
}

} // namespace veilcast::workspace

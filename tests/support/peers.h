#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace veilcast::testsupport {

// Continuous integration sets CI=true.
inline bool inContinuousIntegration()
{
    const char *value = std::getenv("CI");
    return value && std::string_view(value) == "true";
}

} // namespace veilcast::testsupport

// A peer tool (a player, a shell, an interpreter) that is not installed: on a developer's machine
// the test is skipped with the reason; in CI it fails, so a package list that lost a tool can never
// turn the peer tests green by skipping them.
#define VEILCAST_PEER_MISSING(reason)                                                                        \
    do {                                                                                                     \
        if (::veilcast::testsupport::inContinuousIntegration()) {                                            \
            FAIL() << reason << " (CI=true: a missing peer fails)";                                          \
        } else {                                                                                             \
            GTEST_SKIP() << reason;                                                                          \
        }                                                                                                    \
    } while (false)

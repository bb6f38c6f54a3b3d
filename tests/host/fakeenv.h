/*
 * Gives tests an EnvLookup backed by a fixed map, so host code reads no real environment
 * variables.
 */
#pragma once

#include "src/lib/player_folders.h"

#include <map>
#include <optional>
#include <string>

namespace veilcast::testsupport {

// An environment holding only the given variables.
inline host::EnvLookup fakeEnv(std::map<std::string, std::string> values)
{
    // The map is captured by value; a name that is not in it gives nullopt, which the code under
    // test reports as a missing variable.
    return [values](const char *name) -> std::optional<std::string> {
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

} // namespace veilcast::testsupport

#pragma once

#include "ui/model/result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace veilcast::host {

// Whether `folder` is one only this user can reach: a real folder (not a link), owned by the
// user, with no access for group or others.
bool is_private_folder(const std::filesystem::path &folder);

// A folder only the current user can reach, for the single-instance lock and socket. The user's
// runtime folder when `runtimeFolder` (XDG_RUNTIME_DIR) names a private one; else
// `temporaryFolder`/veilcast-<uid>, created with mode 0700 or, when it exists, checked: owned by
// this user and not a link (its mode is then narrowed to 0700). Fails when neither can be had, for
// instance when another user holds that name.
Result<std::filesystem::path> private_runtime_folder(const std::optional<std::string> &runtimeFolder,
                                                     const std::filesystem::path &temporaryFolder);

// The uid of the process at the other end of a connected local socket.
std::optional<unsigned> peer_user_id(int socketDescriptor);

} // namespace veilcast::host

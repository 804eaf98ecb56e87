#pragma once
// The engine client bound to a session's folder: its worktree when it runs in one, else the
// folder it was made in.
#include "quelvarine/src/blocking/blocking_client.h"

#include <optional>
#include <string_view>

namespace app {

struct Root;

// None before the engine is ready; a session the list lacks gets a client of no folder.
std::optional<quelvarine::BlockingClient> client_for_session(const Root& root,
                                                             std::string_view session_id);

}  // namespace app

#pragma once
// The engine client bound to a session's working folder: its worktree when it runs in one, else
// the folder it was made in; the active project's when neither is known (a session the list
// lacks, or an empty folder). Every request about one session goes through it.
#include "quelvarine/src/blocking/blocking_client.h"

#include <optional>
#include <string_view>

namespace app {

struct AppModel;
struct Root;

// None before the engine is ready, which requests answer with "server not ready".
std::optional<quelvarine::BlockingClient> client_for_session(const Root& root,
                                                             std::string_view session_id);
// The same for a feature that holds the engine (none until it is ready) and the model.
std::optional<quelvarine::BlockingClient> client_for_session(
    const quelvarine::BlockingClient* engine, const AppModel& model, std::string_view session_id);

}  // namespace app

#pragma once
// The split view: a second session shown beside the active one. Opening it loads the session's
// newest messages on a worker; they are loaded again when the active session changes and on
// every engine event of that session (or of no session), one load at a time.
#include "app/src/core/command_frame.h"
#include "json/src/value.h"

#include <cstddef>
#include <optional>
#include <string>

namespace app {

// How many of the second session's newest messages one load reads.
inline constexpr std::size_t kSplitMessageLimit = 200;

json::Value run_command(CommandFrame& f, command::OpenSplit& c);
json::Value run_command(CommandFrame& f, command::CloseSplit& c);

// Starts the load of the split session's messages; nothing without a split session or without
// an engine for its folder. A load asked for while one of the same session runs follows it.
void load_split_session(Root& root);
// The split worker's answer (none when the read failed): shown when the split still shows the
// session, and the load under way ends (another follows when one was asked for meanwhile).
void apply_split_answer(Root& root, const std::string& session_id,
                        const std::optional<json::Value>& messages);

}  // namespace app

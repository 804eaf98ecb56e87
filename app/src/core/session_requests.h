#pragma once
// The root's requests about sessions that the cards and pickers start: the client of a session's
// folder, the permission-mode change, the reload of what waits for the person, and the engine's
// catalogues read when it is ready.
#include "app/src/core/session_client.h"
#include "json/src/value.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/blocking/records/session.h"

#include <optional>
#include <string>

namespace app {

struct Root;

// Sets the active session's mode (the default for new sessions when none is active) and tells
// the engine on a worker; answers "server not ready" without an engine.
json::Value set_permission_mode(Root& root, quelvarine::blocking::PermissionMode mode);
// The same for a change the application makes itself (a plan approved, the plan agent left):
// the default mode for the next new session stays as it was.
json::Value set_permission_mode_keeping_default(Root& root,
                                                quelvarine::blocking::PermissionMode mode);
// The engine answered the session's mode on its way, taken or refused: the next one chosen goes.
void finish_mode_send(Root& root, const std::string& session);

// Reads the waiting permission requests and questions of every open folder and the active
// session's todos; a load asked for while one runs follows it once.
void load_pending_requests(Root& root);
// The load posted all it found.
void finish_pending_load(Root& root);
// An event stream connected: the sessions and the requests may have changed while no stream was
// there to tell of them, so they are read again.
void note_stream_connected(Root& root);
// Events were lost: the sessions, the active transcript and the requests they would have changed
// are read again.
void read_what_events_missed(Root& root);

}  // namespace app

#pragma once
// The engine gone while the application runs: what the window says until it is back, the turns
// it ended, and the return of the engine.
#include "app/src/messages/app_message_kinds.h"
#include "quelvarine/src/client/engine_client.h"

#include <string>

namespace app {

struct Root;

// Shown by the engine banner while the engine is down.
struct EngineOutage {
  std::string text;
  bool restarting = true;  // the engine starter is starting it again
};

inline constexpr std::string_view kAnswerInterruptedText =
    "This answer was interrupted: the engine stopped.";
inline constexpr std::string_view kEngineBackText = "The engine is running again.";
inline constexpr std::string_view kEngineGivenUpText =
    "the engine stopped and could not be started again";

// The engine ended by itself: every control that needs it answers "server not ready" from now,
// the answers it was writing are closed as interrupted, and the banner says what happened.
void handle_message(Root& root, message::EngineStopped& m);

// The engine is ready (again): the banner goes, and, after an outage, a notice says it is back.
// The event stream follows the new engine, resuming after the last event it delivered.
void note_engine_ready(Root& root, const quelvarine::EngineClient& client);

// The engine's stream is heard, or will never be (it was refused): the engine that answered
// serves the window from now, and the start-up reads follow (EngineConnected). False when no
// engine waited for it.
bool engine_connected(Root& root);

}  // namespace app

#pragma once
// The engine gone while the application runs: what the window says until it is back, the turns
// it ended, and the return of the engine; and the wait for an engine's event stream to be heard.
#include "app/src/messages/app_message_kinds.h"
#include "json/src/value.h"
#include "quelvarine/src/client/engine_client.h"

#include <chrono>
#include <string>

namespace ui {
template <class T>
class Context;
}  // namespace ui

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
// How long an engine that answers may take for its event stream to be heard: past it the engine
// serves the window without its events, rather than leaving it starting for good.
inline constexpr std::chrono::seconds kEngineEventsWait{5};
inline constexpr std::string_view kEventsNotComingText =
    "The engine's events are not coming: answers show only when a session is read again.";

// The engine ended by itself: every control that needs it answers "server not ready" from now,
// the answers it was writing are closed as interrupted, and the banner says what happened.
void note_engine_stopped(Root& root, message::EngineStopped& m);

// The engine is ready (again): the banner goes, and, after an outage, a notice says it is back.
// The event stream follows the new engine, resuming after the last event it delivered.
void note_engine_ready(Root& root, const quelvarine::EngineClient& client);

// The engine's stream is heard, or will never be (it was refused), or was not within
// kEngineEventsWait: the engine that answered serves the window from now, and the start-up reads
// follow (EngineConnected). False when no engine waited for it.
bool engine_connected(Root& root);

// After each message: an engine that waits for its stream to be heard is given kEngineEventsWait
// from its answer, on the window's clock. Past it the engine serves the window without its
// events, the banner says what that means, and the stream goes on trying.
void keep_engine_events_wait(Root& root, ui::Context<Root>& cx);
// The engine serves the window without its events (the wait ran out, or the engine refused the
// stream): the banner says `why`, and its button opens the stream again.
void say_events_not_heard(Root& root, std::string why);
// The stream is heard again: true when the engine served the window without its events until
// now, whose banner then goes with the prompts shown while no event told of them; what the events
// would have changed meanwhile is the caller's to read.
bool events_back(Root& root);
// The person asks for the engine's events now: the stream that waits for its next try is opened
// again at once (a new one where the engine refused the last); the turn shown is left as it is.
// "server not ready" without an engine.
json::Value reconnect_engine_events(Root& root);

}  // namespace app

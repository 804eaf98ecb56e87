#pragma once
// The engine's start, answered or failed: what every feature asks of a fresh engine.
#include "app/src/core/message_frame.h"

namespace app {

// The engine answers: its event stream starts, and the engine serves the window once the
// stream is heard (EngineConnected), or without its events once kEngineEventsWait has passed.
void handle_message(Root& root, message::ServerReady& m);
// Everything the window shows of the engine is read, after its stream was heard, so that no
// change comes between a read and the events that follow it.
void handle_message(Root& root, message::EngineConnected& m);
// The engine ended by itself (engine_outage.h); one given up on ends the intro's wait for it.
void handle_message(Root& root, message::EngineStopped& m);
void handle_message(Root& root, message::ServerFailed& m);

}  // namespace app

#pragma once
// The engine-starter thread: starts the engine and posts ServerReady or ServerFailed; starts it
// again, posting EngineStopped first, each time it ends by itself.
#include "app/src/engine/engine_starter.h"
#include "app/src/messages/app_message.h"

namespace app {

// The message a start report becomes on the UI thread.
AppMessage engine_start_message(EngineStartReport report);

// Starts the detached thread; the UI never waits for it. It ends once the UI's receiver is gone.
// `browser`: the DevTools endpoint, added to the engine's configuration as `builtin_browser`.
void start_engine_starter(AppMessageSender sender,
                          std::optional<BrowserEndpoint> browser = std::nullopt);

}  // namespace app

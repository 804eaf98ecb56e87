#pragma once
// The last line of defence for the engine process: a failure that ends the program on the UI
// thread writes its report and then stops the engine, so the engine never outlives a failed UI.
// A failure on any other thread is reported and leaves the engine alone.
#include <string>
#include <string_view>

namespace app {

using StopOperation = void (*)();

// Installs the handler once, before the UI application exists; `stop` is the engine stop.
void install_panic_hook(StopOperation stop);

// The name the hook checks: the thread's own name, or "main" for the process's first thread
// when it has none.
std::string current_thread_name();

// Whether a failure on the thread named `name` stops the engine.
bool failure_stops_engine(std::string_view name);

}  // namespace app

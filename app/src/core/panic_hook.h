#pragma once
// The last line of defence for the engine process: a failure that ends the program on the UI
// thread (an uncaught exception, std::terminate, or a fatal signal: a bad memory access, an
// abort, an illegal instruction or an arithmetic fault) writes its report and then stops the
// engine, so the engine never outlives a failed UI. A failure on any other thread is reported
// and leaves the engine alone; the program then ends as it would have without the hook.
#include <string>
#include <string_view>

namespace app {

using StopOperation = void (*)();

// Installs the handlers once, before the UI application exists; `stop` is the engine stop. It
// must not wait for a lock: it may run in a signal handler.
void install_panic_hook(StopOperation stop);

// The name the hook checks: the thread's own name, or "main" for the process's first thread
// when it has none.
std::string current_thread_name();

// Whether a failure on the thread named `name` stops the engine.
bool failure_stops_engine(std::string_view name);

}  // namespace app

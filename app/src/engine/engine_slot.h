#pragma once
// The process-wide engine slot: the one running engine, behind one mutex. The engine starter
// fills it; the quit hook and the main thread's failure hook empty it.
#include <optional>

namespace quelvarine {
struct StartedServer;
}

namespace app {

// Keeps `engine` in the slot; an engine already there is taken out and stopped.
void keep_engine(quelvarine::StartedServer engine);
// Takes the engine out of the slot and stops it, the lock released before the stop; nothing when
// the slot is empty or another thread holds its lock at that moment.
void stop_engine();
// The process id of the engine in the slot, none when it is empty (for logs and tests).
std::optional<int> engine_pid();

}  // namespace app

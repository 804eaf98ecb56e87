#pragma once
// The process-wide engine slot: the one running engine, behind one mutex. The engine starter
// fills it; the quit hook and the main thread's failure hook empty it, and so does the starter
// when the engine in it ended by itself.
#include "platform/src/exit_watch.h"
#include "quelvarine/src/client/engine_runs.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quelvarine {
struct StartedServer;
}

namespace app {

// An engine put in the slot: which one it is, where it listens, its process and a watch on it
// (none when the system gave none; its connections are watched still).
struct KeptEngine {
  std::uint64_t generation = 0;
  std::string url;
  std::optional<int> pid;
  std::shared_ptr<const platform::ExitWatch> watch;
  // `Engine` until a connection to its address was taken by another program, or by one not told
  // to be the engine: from then on the engine counts as gone from its address.
  std::shared_ptr<std::atomic<quelvarine::PeerVerdict>> address =
      std::make_shared<std::atomic<quelvarine::PeerVerdict>>(quelvarine::PeerVerdict::Engine);
};

// How an engine that ended by itself ended: its exit status ("signal: 9") and its last output.
struct EndedEngine {
  std::string status;
  std::string output;
};

// Keeps `engine` in the slot; an engine already there is taken out and stopped.
KeptEngine keep_engine(quelvarine::StartedServer engine);
// Takes the engine out of the slot and stops it, the lock released before the stop; nothing when
// the slot is empty or another thread holds its lock at that moment.
void stop_engine();
// The process id of the engine in the slot, none when it is empty (for logs and tests).
std::optional<int> engine_pid();
// The engine of `generation` has ended: takes it out of the slot, ends what it left running and
// says how it ended. None when the slot holds it no more (stopped on purpose, or replaced).
std::optional<EndedEngine> take_ended_engine(std::uint64_t generation);
// Whether the engine of `kept` runs at the far end of a connection, for its client to ask before
// its token goes out: the slot holds it, its process, when watched, is not on its way out, and a
// connection just made was taken by its process, or by a process it started. A connection taken
// by any other, or by one that cannot be told, marks the engine gone from its address
// (`KeptEngine::address`) and raises the engine alarm; one closed before anything was sent, or
// not looked at for want of descriptors, is held back alone. Never waits for the slot.
quelvarine::EngineRuns engine_runs(const KeptEngine& kept);

}  // namespace app

#pragma once
// Holds a client's token back from a connection whose far end is not the running engine. Set on
// an HTTP handle before its transfer, it asks `EngineRuns` once the connection is made or taken
// again, before a byte goes out, and tells it which of the two: only a connection made for the
// transfer has its far end looked at, so a reused one costs nothing more.
#include "quelvarine/src/client/engine_runs.h"

#include <optional>

namespace quelvarine {

struct EngineGuard {
  const EngineRuns* engine_runs = nullptr;
  bool made = false;                    // a connection was made during the transfer
  std::optional<PeerVerdict> withheld;  // why nothing went out, when the guard held it back
};

// Sets the handle's callbacks for its next transfer, over `guard`, which must outlive it; nothing
// when `guard` has no `engine_runs` to ask. A handle whose transfer was held back keeps no
// connection worth taking again: its owner closes it.
void guard_transfer(void* curl, EngineGuard& guard);

}  // namespace quelvarine

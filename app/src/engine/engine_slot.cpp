#include "app/src/engine/engine_slot.h"

#include "app/src/engine/engine_reach.h"
#include "platform/src/connection_holder.h"
#include "quelvarine/src/blocking/start_server_with_config.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace app {

namespace {

struct EngineSlot {
  std::mutex mutex;
  std::optional<quelvarine::StartedServer> engine;  // guarded by mutex
  // Of the engine held, 0 when none; written under the mutex, read without it by the clients.
  std::atomic<std::uint64_t> generation = 0;
  std::uint64_t last_generation = 0;  // guarded by mutex
};

// Left full at exit, its destruction stops the engine as well.
EngineSlot& slot() {
  static EngineSlot instance;
  return instance;
}

void stop(std::optional<quelvarine::StartedServer>& engine) {
  if (engine) quelvarine::stop_engine_process(engine->server.server);
}

}  // namespace

KeptEngine keep_engine(quelvarine::StartedServer engine) {
  std::optional<quelvarine::StartedServer> older;
  KeptEngine kept;
  kept.url = engine.url;
  {
    std::lock_guard lock(slot().mutex);
    // Opened while the slot holds the engine unreaped, so the watch names this very process, and
    // its id stays its own for as long as the slot holds it.
    kept.pid = engine.server.server.pid();
    if (kept.pid)
      if (auto watch = platform::ExitWatch::open(*kept.pid))
        kept.watch = std::make_shared<const platform::ExitWatch>(std::move(*watch));
    older = std::exchange(slot().engine, std::move(engine));
    kept.generation = ++slot().last_generation;
    slot().generation = kept.generation;
  }
  stop(older);
  return kept;
}

void stop_engine() {
  std::optional<quelvarine::StartedServer> engine;
  {
    // Never waits: a failure hook calls this, and the lock's holder may be the failed thread.
    std::unique_lock lock(slot().mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    engine = std::exchange(slot().engine, std::nullopt);
    slot().generation = 0;
  }
  stop(engine);
}

std::optional<int> engine_pid() {
  std::lock_guard lock(slot().mutex);
  if (!slot().engine) return std::nullopt;
  return slot().engine->server.server.pid();
}

std::optional<EndedEngine> take_ended_engine(std::uint64_t generation) {
  std::optional<quelvarine::StartedServer> engine;
  {
    std::lock_guard lock(slot().mutex);
    if (!slot().engine || slot().generation != generation) return std::nullopt;
    engine = std::exchange(slot().engine, std::nullopt);
    slot().generation = 0;
  }
  // Stopping an ended engine kills what it started and reads its exit status.
  stop(engine);
  const auto& server = engine->server.server;
  const auto& status = server.exit_status();
  return EndedEngine{status ? status->to_string() : "its status is unknown",
                     server.output_snapshot()};
}

namespace {

// Who took a connection to the engine's address.
quelvarine::PeerVerdict holder_of(const quelvarine::PeerAddress& peer, std::optional<int> pid,
                                  platform::LastHolder& last_holder) {
  using quelvarine::PeerVerdict;
  if (!pid) return PeerVerdict::Untold;
  const platform::ConnectionEnds ends{peer.local_address, peer.local_port, peer.address, peer.port};
  switch (platform::connection_holder(ends, *pid, platform::kTakenWithin, &last_holder)) {
    case platform::ConnectionHolder::Tree: return PeerVerdict::Engine;
    case platform::ConnectionHolder::Other: return PeerVerdict::OtherProgram;
    case platform::ConnectionHolder::Closed: return PeerVerdict::Closed;
    case platform::ConnectionHolder::NoDescriptors: return PeerVerdict::NoDescriptors;
    case platform::ConnectionHolder::Unknown: break;
  }
  return PeerVerdict::Untold;
}

}  // namespace

quelvarine::EngineRuns engine_runs(const KeptEngine& kept) {
  return [generation = kept.generation, pid = kept.pid, watch = kept.watch, address = kept.address,
          last_holder =
              std::make_shared<platform::LastHolder>(0)](const quelvarine::PeerAddress* made) {
    using quelvarine::PeerVerdict;
    // Once its address was found held by another, that stays the word, before and after the
    // engine's stop.
    if (const PeerVerdict lost = address->load(); lost != PeerVerdict::Engine) return lost;
    // The slot lets an engine go before it stops it, so a stop on purpose is seen at once.
    if (slot().generation != generation || (watch && watch->ending())) return PeerVerdict::Ended;
    if (made == nullptr) return PeerVerdict::Engine;
    const PeerVerdict verdict = holder_of(*made, pid, *last_holder);
    if (quelvarine::engine_gone(verdict)) {
      // Its address is not its own any more: it is stopped and started again, as one that
      // ended.
      address->store(verdict);
      raise_engine_alarm();
    }
    return verdict;
  };
}

}  // namespace app

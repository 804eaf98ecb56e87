#include "app/src/engine/engine_slot.h"

#include "quelvarine/src/blocking/start_server_with_config.h"

#include <mutex>
#include <utility>

namespace app {

namespace {

struct EngineSlot {
  std::mutex mutex;
  std::optional<quelvarine::StartedServer> engine;  // guarded by mutex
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

void keep_engine(quelvarine::StartedServer engine) {
  std::optional<quelvarine::StartedServer> older;
  {
    std::lock_guard lock(slot().mutex);
    older = std::exchange(slot().engine, std::move(engine));
  }
  stop(older);
}

void stop_engine() {
  std::optional<quelvarine::StartedServer> engine;
  {
    // Never waits: a failure hook calls this, and the lock's holder may be the failed thread.
    std::unique_lock lock(slot().mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    engine = std::exchange(slot().engine, std::nullopt);
  }
  stop(engine);
}

std::optional<int> engine_pid() {
  std::lock_guard lock(slot().mutex);
  if (!slot().engine) return std::nullopt;
  return slot().engine->server.server.pid();
}

}  // namespace app

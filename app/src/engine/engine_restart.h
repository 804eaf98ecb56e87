#pragma once
// The engine starter's whole life: the first start, then, each time the engine ends by itself (its
// process ends, or its address refuses connections or is held by another program), a word to the
// window and a new start after a growing pause, until the engine keeps running, the starts fail
// too often, or the application is gone.
#include "app/src/engine/engine_starter.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class WakeFlag;
}

namespace app {

struct RestartPolicy {
  // The pause before a new start: doubling from the first to the longest, with a jitter of ±25 %.
  std::chrono::milliseconds first_delay{1000};
  std::chrono::milliseconds longest_delay{30000};
  // The new starts in a row that may fail, or end by themselves too soon, before giving up.
  std::uint32_t attempts = 6;
  // An engine that ran this long ended on its own account: the count starts again.
  std::chrono::milliseconds settled{60000};
};

// The pause before the `attempt`-th new start in a row (1 for the first).
std::chrono::nanoseconds restart_delay(const RestartPolicy& policy, std::uint32_t attempt);

// How an engine whose address refuses connections is said to have ended.
inline constexpr std::string_view kRefusedStatus = "it refuses connections";
// How an engine is said to have ended whose address a connection found held by another program,
// or by a program not told to be the engine.
inline constexpr std::string_view kAddressTakenStatus = "another program holds its address";
inline constexpr std::string_view kAddressUntoldStatus =
    "which program holds its address cannot be told";

// What the window says when the engine ended by itself with `status`, and when a new start failed
// with `error`; `restarting` tells whether another start follows.
std::string engine_stopped_text(const std::string& status, bool restarting);
std::string restart_failed_text(const std::string& error, bool restarting);

// The body of the engine-starter thread. A failed first start stays failed. It sleeps between
// its watches; `wanted` is asked whenever it wakes and ends the thread once false, and a raised
// `stop` ends it at once; an engine stopped on purpose (quit) ends it too.
// `browser`: the DevTools endpoint the agent reaches the built-in browser through, when it runs.
void run_engine_starter(const EngineStartSink& report, const std::function<bool()>& wanted,
                        const RestartPolicy& policy = {},
                        const std::optional<BrowserEndpoint>& browser = std::nullopt,
                        const std::shared_ptr<platform::WakeFlag>& stop = nullptr);

}  // namespace app

#pragma once
// How one event stream reconnects, gives up and is told of failures.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "quelvarine/src/client/engine_runs.h"

namespace platform {
class WakeFlag;
}

namespace quelvarine {

struct StreamFailure {
  // No response, or the body could not be read; the HTTP client's own text.
  struct Failed {
    std::string message;
  };
  struct Ended {};
  struct IdleTimeout {
    std::chrono::nanoseconds idle;
  };
  // A status other than 2xx, 401, 403 and 404.
  struct BadStatus {
    std::uint16_t code = 0;
  };
  std::variant<Failed, Ended, IdleTimeout, BadStatus> cause;
};

struct EventStreamOptions {
  std::optional<std::string> last_event_id;
  std::optional<std::uint32_t> max_retries;
  std::chrono::nanoseconds initial_delay = std::chrono::seconds(3);
  std::chrono::nanoseconds max_delay = std::chrono::seconds(30);
  std::optional<std::chrono::nanoseconds> idle_timeout = std::chrono::seconds(45);
  std::optional<std::chrono::nanoseconds> max_elapsed = std::chrono::seconds(600);
  std::shared_ptr<std::function<void(const StreamFailure&)>> on_error;
  // Once raised the stream ends at once, in its back-off and on a silent connection alike, so
  // that a reader nobody listens to stops reconnecting; it is waited on beside the connection,
  // never looked at in slices.
  std::shared_ptr<platform::WakeFlag> stop;
};

// Where waiting and chance come from; tests replace them so that they neither sleep long nor
// depend on luck. `sleep` ends early once the flag it is given (when any) is raised.
struct StreamTiming {
  std::function<void(std::chrono::nanoseconds, const platform::WakeFlag*)> sleep;
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<std::uint32_t()> random;  // one draw from the system's random source
};
StreamTiming system_stream_timing();

// Where the stream connects: the engine's base address and its bearer token, the project folder
// for requests that name one, and whether the engine still runs (asked as the client asks it).
struct EventStreamTarget {
  std::string base_url;
  std::string token;
  std::optional<std::string> directory;
  EngineRuns engine_runs;
};

}  // namespace quelvarine

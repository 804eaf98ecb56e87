#pragma once
// One HTTP GET whose body is read as it arrives, on the caller's thread.
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "quelvarine/src/client/engine_runs.h"

namespace quelvarine {

class SseConnection {
 public:
  // Valid until the next call of next_chunk: the buffer is kept and refilled, never copied out.
  struct Chunk {
    std::string_view bytes;
  };
  struct Ended {};
  struct Failed {
    std::string message;
  };
  struct Idle {};
  using Next = std::variant<Chunk, Ended, Failed, Idle>;

  // Why no response came.
  struct NotOpened {
    std::string message;  // the client's text
    // `engine_runs`'s verdict once connected, when it was not `Engine` and nothing was sent.
    std::optional<PeerVerdict> withheld;
  };

  // Sends the request, once connected only while `engine_runs` (when given) says the engine
  // runs, and waits for the response's status (at most `header_wait` when set). Every wait also
  // ends as soon as `wake_fd` (when not negative) turns readable.
  static std::expected<std::unique_ptr<SseConnection>, NotOpened> open(
      const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
      std::optional<std::chrono::nanoseconds> header_wait, int wake_fd = -1,
      const EngineRuns& engine_runs = {});

  struct State;
  explicit SseConnection(std::unique_ptr<State> state);
  ~SseConnection();
  SseConnection(const SseConnection&) = delete;
  SseConnection& operator=(const SseConnection&) = delete;

  std::uint16_t status() const;
  // The next bytes of the body; Idle when none came within `idle` (when set), or when the wake
  // descriptor turned readable first.
  Next next_chunk(std::optional<std::chrono::nanoseconds> idle);

 private:
  std::unique_ptr<State> state_;
};

}  // namespace quelvarine

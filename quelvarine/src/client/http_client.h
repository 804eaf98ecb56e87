#pragma once
// The one HTTP client of the engine traffic: blocking exchanges on the caller's thread over a
// small pool of reusable connections. Any number of threads may send at once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quelvarine/src/client/engine_runs.h"

namespace quelvarine {

struct HttpExchange {
  std::string_view method;  // "GET", "POST", "PUT", "DELETE", "PATCH"
  std::string_view url;     // the full URL, query included, sent exactly as written
  std::string_view authorization;
  const std::optional<std::string>* json_body = nullptr;
  bool silence_limited = true;  // false: the limits' `silence` does not apply to this exchange
  // Asked once the connection is made (or taken again), before the request goes out on it; any
  // verdict but `Engine` ends the exchange unsent. None: always sent. The same for every
  // exchange of one client, for a connection taken again was asked about when it was made.
  const EngineRuns* engine_runs = nullptr;
};

struct HttpOutcome {
  // Withheld: `engine_runs` said no, and nothing went out.
  enum class State : std::uint8_t { NoResponse, BodyBroken, Complete, Withheld };
  State state = State::NoResponse;
  PeerVerdict withheld = PeerVerdict::Engine;  // why, when withheld
  std::uint16_t status = 0;                    // set once a status line came
  std::string body;
  std::string error;  // the client's text when the state is not Complete
};

// The bounds of every exchange, so that no peer can hold a call for good or fill memory. Each
// failure says which bound it met.
struct HttpLimits {
  std::chrono::milliseconds connect = std::chrono::seconds(10);
  // No byte in either direction for this long ends the call, before or during the answer, unless
  // the exchange waits on the agent (`HttpExchange::silence_limited`).
  std::chrono::milliseconds silence = std::chrono::seconds(30);
  // Well above the largest answer the engine gives (a long session's messages run to a few MB).
  std::size_t max_body = std::size_t{256} << 20;
};

class HttpClient {
 public:
  // `direct`: never use a proxy, neither a configured one nor one from the environment.
  explicit HttpClient(bool direct, HttpLimits limits = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  bool direct() const { return direct_; }
  const HttpLimits& limits() const { return limits_; }
  HttpOutcome send(const HttpExchange& exchange) const;

 private:
  void* take_handle() const;
  void give_back(void* handle) const;

  bool direct_;
  HttpLimits limits_;
  // Idle handles; each keeps its connections open for the next exchange that takes it.
  mutable std::mutex idle_mutex_;
  mutable std::vector<void*> idle_;
};

}  // namespace quelvarine

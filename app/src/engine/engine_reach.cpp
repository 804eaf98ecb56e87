/*
 * Asks by a plain TCP connection whether something listens at the engine's address, and keeps the
 * alarm that tells the starter to ask. An address is first parsed and must be a loopback one; then
 * each address its host resolves to is tried against one common deadline. The alarm is a single
 * flag for the whole process, shared by the three functions at the end, and the connection attempt
 * neither reads nor changes it.
 */
#include "app/src/engine/engine_reach.h"

#include "platform/src/unique_fd.h"
#include "platform/src/wake_flag.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Created on first use, which C++ makes safe across threads, so it does not depend on the order in
// which other static objects are set up.
platform::WakeFlag& alarm() {
  static platform::WakeFlag raised;
  return raised;
}

struct Address {
  std::string host;
  std::string port;
};

// The host and port of an "http://HOST:PORT" address on the loopback interface; none for any
// other, which is never taken for gone.
std::optional<Address> loopback_address(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (!url.starts_with(kScheme)) return std::nullopt;
  url.remove_prefix(kScheme.size());
  url = url.substr(0, url.find('/'));
  Address address;
  std::string_view rest;
  // An IPv6 host has colons of its own and comes in brackets: "[::1]:4096" gives the host "::1"
  // and the rest ":4096".
  if (url.starts_with('[')) {
    const auto close = url.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    address.host = std::string(url.substr(1, close - 1));
    rest = url.substr(close + 1);
  } else {
    const auto colon = url.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    address.host = std::string(url.substr(0, colon));
    rest = url.substr(colon);
  }
  if (!rest.starts_with(':') || rest.size() < 2) return std::nullopt;
  address.port = std::string(rest.substr(1));
  for (const char c : address.port)
    if (c < '0' || c > '9') return std::nullopt;
  const bool loopback =
      address.host == "localhost" || address.host == "::1" || address.host.starts_with("127.");
  if (!loopback) return std::nullopt;
  return address;
}

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Never negative, because poll takes a negative timeout as waiting without end. At 0 it only
  // looks once and returns.
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

EngineReach connect_to(const Address& address, Clock::time_point deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0)
    return EngineReach::Unknown;
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
  bool refused = false;
  for (addrinfo* at = found; at; at = at->ai_next) {
    // Non-blocking, so that connect returns at once and the wait happens in poll, where the
    // deadline applies. The descriptor closes at the end of each round.
    platform::UniqueFd fd(
        ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol));
    if (!fd.valid()) continue;
    int error = 0;
    if (::connect(fd.get(), at->ai_addr, at->ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        pollfd watch{fd.get(), POLLOUT, 0};
        // The deadline is common to all addresses: time spent on one is gone for the next. An
        // address with no result by then is passed over.
        if (::poll(&watch, 1, remaining_ms(deadline)) != 1) continue;
        socklen_t size = sizeof(error);
        // Being writable only means that the attempt is over. SO_ERROR tells how it ended, with 0
        // for a connection.
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) continue;
      }
    }
    if (error == 0) return EngineReach::Answers;
    if (error == ECONNREFUSED) refused = true;
  }
  // Refused only when every address of the host refused: one that listens elsewhere is not gone.
  return refused ? EngineReach::Refused : EngineReach::Unknown;
}

}  // namespace

// An address that does not parse as a loopback one gives Unknown without any connection being
// tried.
EngineReach connect_engine_address(std::string_view base_url, std::chrono::milliseconds limit) {
  const auto address = loopback_address(base_url);
  if (!address) return EngineReach::Unknown;
  return connect_to(*address, Clock::now() + limit);
}

void raise_engine_alarm() { alarm().raise(); }

bool take_engine_alarm() { return alarm().take(); }

// For waiting only. The waiter has to lower the alarm with take_engine_alarm, or its next wait
// ends at once.
int engine_alarm_fd() { return alarm().fd(); }

}  // namespace app

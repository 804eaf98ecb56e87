#pragma once
// Whether the engine a client's token belongs to runs at the far end of a connection. The client
// asks it on every connection its token is about to go out on, once the connection is made and
// before a byte is sent: once the engine has ended, or its address is held by another program,
// whatever listens there is not the engine, and none is handed the token.
#include <cstdint>
#include <functional>
#include <string_view>

namespace quelvarine {

// Who would read the request.
enum class PeerVerdict : std::uint8_t {
  Engine,        // the engine, which runs: the request goes out
  Ended,         // the engine has ended
  OtherProgram,  // another program holds the engine's address
  Untold,        // which program holds the engine's address cannot be told
  // Held back from this connection alone, the engine kept:
  Closed,         // the far end closed the connection before anything went out
  NoDescriptors,  // the far end could not be looked at: the application has no descriptor left
};

// Whether the engine counts as gone from its address: nothing is to go there under its token
// again. The others but `Engine` hold back one connection alone.
constexpr bool engine_gone(PeerVerdict verdict) {
  return verdict == PeerVerdict::Ended || verdict == PeerVerdict::OtherProgram ||
         verdict == PeerVerdict::Untold;
}

// Why a connection was held back alone (`Closed`, `NoDescriptors`), in the HTTP client's manner.
constexpr std::string_view held_back_alone_because(PeerVerdict verdict) {
  return verdict == PeerVerdict::NoDescriptors
             ? "the application has no file descriptors left to look at the connection with"
             : "the connection was closed before the request went out";
}

// A connection just made, as the client made it: numeric addresses ("127.0.0.1", "::1").
struct PeerAddress {
  std::string_view address;  // the far end, where it connected to
  std::uint16_t port = 0;
  std::string_view local_address;  // its own end
  std::uint16_t local_port = 0;
};

// `made`: the far end of a connection made for this very request; none for one taken again,
// which was asked about when it was made, so that the far end is looked at once per connection.
// Empty: the engine is taken to run, and to be what every connection reaches, for as long as the
// client is used.
using EngineRuns = std::function<PeerVerdict(const PeerAddress* made)>;

}  // namespace quelvarine

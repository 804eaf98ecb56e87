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
};

// The far end of a connection just made, as the client connected to it.
struct PeerAddress {
  std::string_view address;  // numeric: "127.0.0.1", "::1"
  std::uint16_t port = 0;
};

// `made`: the far end of a connection made for this very request; none for one taken again,
// which was asked about when it was made, so that the far end is looked at once per connection.
// Empty: the engine is taken to run, and to be what every connection reaches, for as long as the
// client is used.
using EngineRuns = std::function<PeerVerdict(const PeerAddress* made)>;

}  // namespace quelvarine

#pragma once
// Whether the engine a client's token belongs to still runs. The client asks it on every
// connection its token is about to go out on, once the connection is made and before a byte is
// sent: once the engine has ended, any program may hold its address, and none is handed the
// token. Empty: the engine is taken to run for as long as the client is used.
#include <functional>

namespace quelvarine {

using EngineRuns = std::function<bool()>;

}  // namespace quelvarine

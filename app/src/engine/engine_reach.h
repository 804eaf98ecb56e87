#pragma once
// Whether the engine still listens at its address, for what its process does not tell: a live
// process may stop listening, and one that cannot be watched is known by its address alone. A
// connection the loopback address refuses says at once that nobody serves there; anyone who saw
// a connection to the engine fail raises the alarm, and the engine starter then asks the address.
#include <chrono>
#include <string_view>

namespace app {

enum class EngineReach {
  Answers,  // the address took the connection
  Refused,  // the address refused the connection: nobody listens there
  Unknown,  // no answer in time, an address that is no loopback one, or no socket
};

// Connects to `base_url` ("http://127.0.0.1:PORT") within `limit` and closes again; nothing is
// sent.
EngineReach connect_engine_address(std::string_view base_url, std::chrono::milliseconds limit);

// A connection to the engine failed somewhere in the application (its event stream broke, a
// request had no answer): the starter asks the engine's address soon.
void raise_engine_alarm();
// Whether the alarm was raised since the last call; lowers it.
bool take_engine_alarm();
// Readable while the alarm is raised, for the starter to wait on.
int engine_alarm_fd();

}  // namespace app

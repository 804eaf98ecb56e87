#pragma once
// The wall clock in the engine's unit: milliseconds since the Unix epoch.

namespace app {

double now_unix_millis();

}  // namespace app

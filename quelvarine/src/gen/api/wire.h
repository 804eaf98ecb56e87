#pragma once
// The envelope of every event on the engine's global stream: the project folder the event
// concerns (none for the engine's own events) and the event itself, taken over as it came.
#include <optional>
#include <string>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct Wire {
  std::optional<std::string> directory;
  json::Value payload;
  friend bool operator==(const Wire&, const Wire&) = default;
};
QV_DECLARE_RECORD(Wire);

}  // namespace quelvarine

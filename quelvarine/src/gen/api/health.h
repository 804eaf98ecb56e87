#pragma once
// The engine's answer to the health check: whether it is well, and its version.
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct GlobalHealthResponse {
  bool healthy = false;
  std::string version;
  friend bool operator==(const GlobalHealthResponse&, const GlobalHealthResponse&) = default;
};
QV_DECLARE_RECORD(GlobalHealthResponse);

}  // namespace quelvarine

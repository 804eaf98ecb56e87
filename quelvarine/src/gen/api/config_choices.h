#pragma once
// The configuration values of two shapes that are not open enumerations: the update setting (a
// switch or any word the engine gives it) and the tool-search setting (a switch or a threshold).
#include <string>
#include <variant>

#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ConfigAutoupdate : std::variant<bool, std::string> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(ConfigAutoupdate);

struct ConfigToolSearch : std::variant<bool, double> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(ConfigToolSearch);

}  // namespace quelvarine

#pragma once
// A work item shared by the agents of a team. Unlike a todo its status is an open enum and its
// two lists are required.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct Workitem {
  std::string id;
  std::string subject;
  std::string description;
  std::optional<std::string> active_form;
  WorkitemStatus status;
  std::optional<std::string> owner;
  std::vector<std::string> blocks;
  std::vector<std::string> blocked_by;
  std::optional<records::Map<json::Value>> metadata;
  double created = 0;
  double updated = 0;
  friend bool operator==(const Workitem&, const Workitem&) = default;
};
QV_DECLARE_RECORD(Workitem);

// The field a key of a Workitem object names (0 to 10), or -1 for a key it ignores.
int match_workitem_field_name(std::string_view key);

}  // namespace quelvarine

#pragma once
// One item of a session's todo list. Its status and priority are free text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct Todo {
  std::string content;
  std::optional<std::string> active_form;
  std::string status;
  std::string priority;
  std::string id;
  std::optional<std::vector<std::string>> blocks;
  std::optional<std::vector<std::string>> blocked_by;
  friend bool operator==(const Todo&, const Todo&) = default;
};
QV_DECLARE_RECORD(Todo);

// The field a key of a Todo object names (0 to 6), or -1 for a key it ignores.
int match_todo_field_name(std::string_view key);

}  // namespace quelvarine

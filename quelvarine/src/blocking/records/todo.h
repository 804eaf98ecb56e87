#pragma once
// One item of a session's todo list as the application shows it.
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

struct Todo {
  std::string id;
  std::string content;
  std::string status;
  std::string priority;
  friend bool operator==(const Todo&, const Todo&) = default;
};
QV_DECLARE_RECORD(Todo);

}  // namespace quelvarine::blocking

#pragma once
// A terminal the engine runs for the person: its command, folder and state.
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct Pty {
  std::string id;
  std::string title;
  std::string command;
  std::vector<std::string> args;
  std::string cwd;
  PtyStatus status;
  double pid = 0;
  friend bool operator==(const Pty&, const Pty&) = default;
};
QV_DECLARE_RECORD(Pty);

}  // namespace quelvarine

#pragma once
// The C arrays a child is started with, built before any fork so that the child itself only
// makes calls that are safe after a fork.
#include "platform/src/process.h"

#include <string>
#include <vector>

namespace platform::detail {

struct ProcessArgs {
  std::vector<std::string> strings;  // argv strings then envp strings
  std::vector<char*> argv;
  std::vector<char*> envp;
  bool has_env = false;

  explicit ProcessArgs(const ChildCommand& command);
  char* const* env_or(char* const* fallback) const {
    return has_env ? const_cast<char* const*>(envp.data()) : fallback;
  }
};

}  // namespace platform::detail

#pragma once
// Dictation as the model holds it: listening or not, and the last failure.
#include <optional>
#include <string>

namespace app {

struct DictationState {
  bool active = false;
  std::optional<std::string> error;
};

}  // namespace app

#pragma once
// The copy button that shows its check mark: the one the person pressed last, for a moment after
// the copy. It is named by its own id (a code block's by the block's group), so another button
// that happens to copy the same text keeps its copy glyph.
#include "ui/src/executor.h"

#include <chrono>
#include <optional>
#include <string>

namespace app {

inline constexpr std::chrono::milliseconds kCopiedMarkTime{2000};

struct CopiedBlock {
  std::string group;  // the button's id or the block's group; empty while no mark shows
  std::optional<ui::Task> timer;
};

}  // namespace app

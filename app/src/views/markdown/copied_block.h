#pragma once
// The code block whose copy button shows its check mark: the one the person copied last, for a
// moment after the copy. It is named by the block's own group, so another block that happens to
// hold the same code keeps its copy glyph.
#include "ui/src/executor.h"

#include <chrono>
#include <optional>
#include <string>

namespace app {

inline constexpr std::chrono::milliseconds kCopiedMarkTime{2000};

struct CopiedBlock {
  std::string group;  // empty while no mark shows
  std::optional<ui::Task> timer;
};

}  // namespace app

#pragma once
// The start screen's four starter prompts, and git's error output cut to the line a person sees.
#include <array>
#include <string>
#include <string_view>

namespace app {

struct StarterPrompt {
  std::string_view title;
  std::string_view prompt;
};

inline constexpr std::array<StarterPrompt, 4> kStarterPrompts{{
    {"Fix a bug", "Find and fix the most likely bug in this project. Explain what you changed."},
    {"Add a feature", "Add a small, useful feature to this project and wire it up end to end."},
    {"Review my changes", "Review my uncommitted changes and flag correctness issues."},
    {"Explain the codebase",
     "Explain the architecture of this project and the three most important flows."},
}};

// The first line that is not blank, trimmed, without a leading "fatal: " or "error: "; the
// whole text when every line is blank.
std::string git_error_line(std::string_view text);

}  // namespace app

#pragma once
// A shell command line split into coloured spans without parsing it: the command word, its
// arguments, numbers, variables and globs, operators and comments.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace app {

enum class ShellTokenKind : std::uint8_t {
  Command = 0,
  Word = 1,
  Number = 2,
  Variable = 3,
  Operator = 4,
  Comment = 5,
};

struct ShellSpan {
  std::size_t start = 0;
  std::size_t end = 0;  // exclusive
  ShellTokenKind kind = ShellTokenKind::Word;
  friend bool operator==(const ShellSpan&, const ShellSpan&) = default;
};

// Never fails: unbalanced quotes and stray operators still give spans over every non-blank byte.
std::vector<ShellSpan> highlight_shell_command(std::string_view command);

template <class Colour>
struct ColouredSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  Colour colour;
};

template <class Colour>
struct ColouredRun {
  std::size_t length = 0;  // bytes
  Colour colour;
  friend bool operator==(const ColouredRun&, const ColouredRun&) = default;
};

// Runs over the whole text: each span in its colour, the gaps between and after them in the
// default colour. No spans give one run of the whole text, also when it is empty.
template <class Colour>
std::vector<ColouredRun<Colour>> coloured_runs(std::string_view text,
                                               const std::vector<ColouredSpan<Colour>>& spans,
                                               const Colour& plain) {
  std::vector<ColouredRun<Colour>> runs;
  std::size_t at = 0;
  for (const ColouredSpan<Colour>& span : spans) {
    if (span.start > at) runs.push_back({span.start - at, plain});
    runs.push_back({span.end - span.start, span.colour});
    at = span.end;
  }
  if (at < text.size() || runs.empty()) runs.push_back({text.size() - at, plain});
  return runs;
}

}  // namespace app

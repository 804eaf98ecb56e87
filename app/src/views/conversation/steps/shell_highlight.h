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

}  // namespace app

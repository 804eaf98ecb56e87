#pragma once
// A reader error: one message text and, for errors found in JSON text, the line and the column
// (both from 1, the column in bytes) where reading stopped.
#include <cstddef>
#include <string>

namespace json {

struct Error {
  std::string message;
  std::size_t line = 0;  // 0: found in a value, no position
  std::size_t column = 0;

  bool has_position() const { return line != 0; }
  // The message, followed by " at line L column C" when it has a position.
  std::string to_string() const;
};

}  // namespace json

#pragma once
// What a tool call's row names: the tool as a word ("Run", "Read" …) and its subject (the
// command, the file relative to the project, the pattern …). One table words each tool the same
// wherever it shows: a step of the transcript or of the split view, the live row, its permission.
#include "app/src/model/tool_call.h"
#include "json/src/value.h"

#include <string>
#include <string_view>

namespace app {

struct ToolWords {
  std::string_view label;  // the tool as a word: "List"
  std::string_view done;   // what a finished step did: "Listed"
  std::string_view doing;  // what a running step does: "Listing"
  std::string_view ask;    // what its permission asks to do: "list"
};

struct ToolRow {
  std::string_view name;
  StepKind kind;
  ToolWords words;
};

// The row of a tool the window knows by name; none for any other.
const ToolRow* tool_row(std::string_view tool);

std::string tool_call_subject(std::string_view tool, const json::Value& input,
                              std::string_view fallback, std::string_view base);
// The row's label, else the name with its first letter in upper case.
std::string tool_display_name(std::string_view tool);

}  // namespace app

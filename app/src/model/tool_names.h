#pragma once
// What a tool call's row names: the tool as a word ("Run", "Read" …) and its subject (the
// command, the file relative to the project, the pattern …).
#include "json/src/value.h"

#include <string>
#include <string_view>

namespace app {

std::string tool_call_subject(std::string_view tool, const json::Value& input,
                              std::string_view fallback, std::string_view base);
std::string tool_display_name(std::string_view tool);

}  // namespace app

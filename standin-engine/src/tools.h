#pragma once
// The scripted agent's tools: it only looks. Every path is resolved (links included) and must
// stay inside the project folder.
#include "standin-engine/src/json.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace standin {

struct ToolOutcome {
  bool ok = false;
  std::string title;
  std::string output;  // when ok
  std::string error;   // when not
  Json metadata = Json::object();
};

// `relative` names a path inside `root` ("" or "." for the folder itself).
ToolOutcome list_tool(const std::filesystem::path& root, std::string_view relative);
ToolOutcome read_tool(const std::filesystem::path& root, std::string_view relative);

}  // namespace standin

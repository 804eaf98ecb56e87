#include "app/src/model/tool_names.h"

#include "app/src/model/paths.h"
#include "app/src/model/text.h"

#include <optional>

namespace app {

std::string tool_call_subject(std::string_view tool, const json::Value& input,
                              std::string_view fallback, std::string_view base) {
  if (!input.is_object()) return std::string(fallback);
  auto member = [&](std::string_view key) -> std::optional<std::string> {
    const json::Value* v = input.find(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->as_string();
  };
  std::optional<std::string> subject;
  if (tool == "bash") {
    subject = member("command");
  } else if (tool == "read" || tool == "edit" || tool == "list" || tool == "write" ||
             tool == "multiedit") {
    for (std::string_view key : {"filePath", "file_path", "filepath", "path"})
      if ((subject = member(key))) {
        subject = relative_path(*subject, base);
        break;
      }
  } else if (tool == "glob" || tool == "grep") {
    subject = member("pattern");
  } else if (tool == "task") {
    subject = member("description");
  } else if (tool == "webfetch") {
    subject = member("url");
  } else if (tool == "websearch") {
    subject = member("query");
  }
  return subject ? *subject : std::string(fallback);
}

std::string tool_display_name(std::string_view tool) {
  struct Row {
    std::string_view tool, label;
  };
  static constexpr Row kLabels[] = {
      {"bash", "Run"},    {"read", "Read"},      {"edit", "Edit"},           {"multiedit", "Edit"},
      {"write", "Write"}, {"glob", "Search"},    {"grep", "Search"},         {"list", "Search"},
      {"task", "Agent"},  {"webfetch", "Fetch"}, {"websearch", "Web search"}};
  for (const Row& row : kLabels)
    if (row.tool == tool) return std::string(row.label);
  return upper_first(tool);
}

}  // namespace app

/*
 * Shortens titles made of a known prefix and a time stamp to the prefix's words; an empty title
 * gets a placeholder and others pass through unchanged.
 */
#include "app/src/model/session_title.h"

#include <cctype>

namespace app {

namespace {

// An ISO 8601 time in UTC with milliseconds: "2026-01-02T03:04:05.678Z".
bool is_time_stamp(std::string_view s) {
  // Each 'd' takes a digit and other characters must match exactly. Ranges are not checked, so
  // month 99 passes.
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (s.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (kShape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(s[i])) : s[i] != kShape[i])
      return false;
  }
  return true;
}

bool is_named_stamp(std::string_view title, std::string_view prefix) {
  return title.starts_with(prefix) && is_time_stamp(title.substr(prefix.size()));
}

}  // namespace

std::string display_session_title(std::string_view title) {
  if (title.empty()) return "Untitled";
  if (is_named_stamp(title, "New session - ")) return "New session";
  if (is_named_stamp(title, "Child session - ")) return "Child session";
  return std::string(title);
}

}  // namespace app

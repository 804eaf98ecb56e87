#pragma once
// The texts the browser tools run in a page, and the reading of a page's answer. The helper
// object every tool script shares gives elements stable refs and writes their one-line
// descriptions; the scripts are fixed pieces with the tool's arguments embedded as JSON
// literals, so no argument can change what a script does.
#include "json/src/value.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

const std::string& page_helper_prelude();
std::string wrap_page_script(std::string_view script);
std::string json_string_literal(std::string_view text);

// The script of `find`, `read_page`, `get_page_text`, `type`, `press_key` or `scroll`, wrapped;
// none for any other tool.
std::optional<std::string> page_tool_script(std::string_view tool, const json::Value& args);
std::string ref_center_script(std::string_view ref);
std::string point_probe_script(double x, double y);
std::string scripted_drag_script(const std::vector<std::pair<double, double>>& points);
std::string javascript_tool_script(std::string_view code, bool statements);

// The page's answer (JSON text) as an answer text, or the error text it stands for.
std::expected<std::string, std::string> page_answer_text(std::string_view answer);

}  // namespace app

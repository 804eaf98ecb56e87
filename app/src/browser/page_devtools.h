#pragma once
// The DevTools calls every page operation rests on: one method with its parameters, answered
// later; scripts evaluated in the page's main world or in a named isolated world made on first
// use and remembered; and the readings of their answers.
#include "app/src/browser/page_bridge.h"

#include <optional>
#include <string>
#include <variant>

namespace app {

inline constexpr std::string_view kDevtoolsWorld = "quelvarine-devtools";

// While the page shows a dialog, a method that needs the page itself (its scripts, its pictures,
// its input) is answered at once with `dialog_blocks_text`; the page would answer it only once
// the dialog is answered.
void call_devtools_method(BrowserPage& page, std::string_view method, json::Value params,
                          DevToolsReply reply);
// Answers the page's dialog: OK (with the text typed, for a prompt) or Cancel.
void answer_page_dialog(BrowserPage& page, bool accept, std::optional<std::string> text,
                        DevToolsReply reply);
// `Runtime.evaluate` in the main world (no world) or in the named isolated world; a remembered
// world that fails is taken to be gone, made again and the script run once more there.
void evaluate_expression(const PageHandle& page, std::optional<std::string> world,
                         std::string script, bool await_promise, DevToolsReply reply);

struct ScriptUndefined {};
struct ScriptError {
  std::string text;
};
using PageScriptResult = std::variant<json::Value, ScriptUndefined, ScriptError>;
PageScriptResult to_page_script_result(const DevToolsAnswer& answer);
void run_page_script(const PageHandle& page, std::optional<std::string> world, std::string script,
                     std::function<void(PageScriptResult)> reply);
std::string exception_text(const json::Value& details);

// The six mouse actions a page is sent (page_input.h sends them), and their DevTools parameters.
enum class MouseAction : std::uint8_t {
  LeftPress,
  LeftDrag,
  LeftRelease,
  Move,
  RightPress,
  RightRelease
};
json::Value mouse_event_params(MouseAction action, double x, double y, std::int64_t clicks,
                               std::int64_t modifiers);

}  // namespace app

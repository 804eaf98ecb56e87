#pragma once
// The agent's browser tools: one call arrives as `BrowserTool` (the tool, its arguments, the
// keys the application adds itself, and the slot its one answer goes to), finds its session's
// tab, waits for the tab's page by posting itself again, and runs the tool. Tools that load a
// page answer when the tab has loaded (tab_page_events.h).
#include "app/src/browser/page_bridge.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/messages/app_message.h"
#include "app/src/model/app_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Root;

// The keys only the application sets: they never come from a call's own arguments.
inline constexpr std::string_view kToolBookkeepingKeys[] = {"_session", "_made_wait", "_waited"};

struct BrowserToolCall {
  std::string tool;
  json::Value args;
  json::Value bookkeeping;  // "_session", "_made_wait", "_waited"
  ReplySlot reply;
  std::string session;
  std::uint64_t tab = 0;
};

void handle_message(Root& root, message::BrowserTool& m);
void run_browser_tool(Root& root, message::BrowserTool request);

// The browser tool's request as the runner reads it: the three keys out of the arguments.
message::BrowserTool browser_tool_request(std::string tool, json::Value args, ReplySlot reply,
                                          std::optional<std::string> session);

// A page script's answer as the tool's: its text, or the error after "Error: ".
json::Value page_script_answer(const PageScriptResult& result);

std::optional<std::string> read_string_argument(const json::Value& args, std::string_view key);
bool tab_belongs_to_session(const Root& root, std::uint64_t tab, std::string_view session);
std::string tab_list_lines(const std::vector<BrowserTab>& tabs);
// The model of a tab: the current tab's, or a parked tab's; none for an unknown tab.
BrowserState* browser_tab_model(Root& root, std::uint64_t tab);
std::uint64_t open_session_tab(Root& root, const std::string& session);

// The pointer, script and screenshot tools (pointer_tools.cpp).
void run_pointer_tool(Root& root, BrowserToolCall call, const PageHandle& page);
bool is_pointer_tool(std::string_view tool);

// The ids of the sessions with a turn running, in the list's order.
std::vector<std::string_view> running_session_ids(const AppModel& model);

struct DragPoint {
  double x = 0, y = 0;
};
std::optional<std::string> read_ref_argument(const json::Value& args);
std::optional<DragPoint> read_point_argument(const json::Value& args);
// The points of a drag: each element of its "points" that reads as a point; else its "from" and
// "to" (either may be missing), in that order.
std::vector<DragPoint> drag_points_from_list(const json::Array& points);
std::vector<DragPoint> drag_points_from_ends(const json::Value* from, const json::Value* to);
// The one point of a single-point tool as a list, empty when the call gave none.
std::vector<DragPoint> click_point_list(std::optional<DragPoint> point);
std::vector<DragPoint> densify_drag_path(const std::vector<DragPoint>& points);

}  // namespace app

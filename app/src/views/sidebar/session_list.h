#pragma once
// The sidebar's session list: one header per section and a row per session of an expanded
// section, in a virtual list that keeps its place across frames.
#include "app/src/core/root_view_state.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <set>
#include <string>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct AppModel;
struct Root;

struct SidebarItems {
  std::vector<SidebarItem> items;
  std::vector<std::string> keys;  // "h:{section key}" or "s:{session id}"
};
SidebarItems build_sidebar_items(const AppModel& model, const std::set<std::string>& collapsed);

ui::AnyElement render_session_list(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                   const ViewColors& colors);

}  // namespace app

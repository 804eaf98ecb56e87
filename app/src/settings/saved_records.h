#pragma once
// The small records the settings file nests: the saved widths of the window's regions, the
// sidebar's session groups and the git worktrees of sessions, with their readers and writers.
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/src/error.h"
#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"

namespace app {

// Widths in logical pixels; an absent one leaves the window's own default.
struct Layout {
  std::optional<float> sidebar;
  std::optional<float> rail;
  std::map<std::string, float> panes;  // by pane name

  friend bool operator==(const Layout&, const Layout&) = default;
};
QV_DECLARE_RECORD(Layout);

struct Group {
  std::string name;
  std::vector<std::string> session_ids;

  friend bool operator==(const Group&, const Group&) = default;
};
QV_DECLARE_RECORD(Group);

struct SavedWorktree {
  std::string project;
  std::string directory;
  std::string branch;

  friend bool operator==(const SavedWorktree&, const SavedWorktree&) = default;
};
QV_DECLARE_RECORD(SavedWorktree);

inline constexpr float kDefaultSidebarWidth = 284;
inline constexpr float kDefaultRailWidth = 320;

// The widths a divider's drag gives each region.
struct WidthLimits {
  float min;
  float max;
};
inline constexpr WidthLimits kSidebarWidthLimits{200, 440};
inline constexpr WidthLimits kRailWidthLimits{260, 480};
inline constexpr WidthLimits kPaneWidthLimits{320, 1200};

// A saved layout within the limits a drag could have given it: a width outside them is brought to
// the nearest limit, one that is no finite number is dropped.
Layout within_drag_limits(Layout layout);

// The width of a side pane: the one saved under its name, else the pane's default.
float pane_width(const Layout& layout, std::string_view pane);
bool is_default_layout(const Layout& layout);

std::expected<Layout, json::Error> read_layout_value(const json::Value& v);
std::expected<Group, json::Error> read_group_value(const json::Value& v);
std::expected<SavedWorktree, json::Error> read_saved_worktree_value(const json::Value& v);
// A list of groups, failing whole on the first bad element.
std::expected<std::vector<Group>, json::Error> read_groups_value(const json::Value& v);

// The JSON objects of the records, for the settings file and the state snapshot: a layout leaves
// out its absent widths and an empty `panes`; widths are the shortest decimals of their floats.
json::Value layout_value(const Layout& layout);
json::Value group_value(const Group& group);
json::Value saved_worktree_value(const SavedWorktree& worktree);

// A 32-bit float as a JSON number whose shortest text reads back as the same float (284 gives
// 284.0, 0.1f gives 0.1); null when it is not finite.
json::Value float_value(float f);

}  // namespace app

/*
 * Turns the nested records into JSON values and back, and supplies the widths that go with a
 * layout. The record tables name each field's JSON key, and the shared record code walks them for
 * the readers and the writers alike. Widths are floats, so they pass through the float codec
 * defined here and come out through `float_value`. Reading does not apply the drag limits;
 * `within_drag_limits` is a separate step for the caller.
 */
#include "app/src/settings/saved_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "quelvarine/src/gen/api/codec.h"

namespace {

// The nearest float; a number beyond the float's range becomes an infinity, which a cast would
// leave undefined.
float nearest_float(double d) {
  // The range is tested before the cast: 1e39 gives infinity, which `within` later drops. NaN
  // fails both tests and stays NaN.
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (d > kLargest) return std::numeric_limits<float>::infinity();
  if (d < -kLargest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

}  // namespace

namespace quelvarine::records {

// Widths are 32-bit floats: any JSON number, rounded to the nearest float; written in the
// float's own shortest form.
template <>
struct CodecFor<float> {
  // The four functions read from a token reader, read from a parsed value, append text and build a
  // value. Both reads make the same number check and rounding, and both writes go through
  // `float_value`, so neither route can differ from the other.
  static Codec make() {
    return Codec{
        [](json::Reader& r, void* dst) -> Result {
          json::Value v = TRY(r.read_value());
          if (!v.is_number()) return std::unexpected(type_error(v, "f32"));
          *static_cast<float*>(dst) = nearest_float(v.to_f64());
          return {};
        },
        [](json::Value& v, void* dst, ReadMode) -> Result {
          if (!v.is_number()) return std::unexpected(type_error(v, "f32"));
          *static_cast<float*>(dst) = nearest_float(v.to_f64());
          return {};
        },
        [](std::string& out, const void* src) {
          json::append_value(out, app::float_value(*static_cast<const float*>(src)));
        },
        [](const void* src) { return app::float_value(*static_cast<const float*>(src)); },
    };
  }
};

}  // namespace quelvarine::records

namespace app {

using quelvarine::records::field;
using quelvarine::records::Presence;

QV_RECORD(Layout, field<&Layout::sidebar>("sidebar"), field<&Layout::rail>("rail"),
          field<&Layout::panes>("panes", Presence::Defaulted));
QV_RECORD(Group, field<&Group::name>("name", Presence::Defaulted),
          field<&Group::session_ids>("sessionIds", Presence::Defaulted));
QV_RECORD(SavedWorktree, field<&SavedWorktree::project>("project", Presence::Defaulted),
          field<&SavedWorktree::directory>("directory", Presence::Defaulted),
          field<&SavedWorktree::branch>("branch", Presence::Defaulted));

// A saved width is returned as it stands, without clamping. The map is keyed by `std::string`, so
// the view is copied for the lookup. With nothing saved, "diff" gives 520 and an unknown name
// gives 460.
float pane_width(const Layout& layout, std::string_view pane) {
  if (auto it = layout.panes.find(std::string(pane)); it != layout.panes.end()) return it->second;
  if (pane == "diff") return 520;
  if (pane == "browser" || pane == "terminal") return 560;
  return 460;
}

namespace {

std::optional<float> within(float width, WidthLimits limits) {
  // This test must come before the clamp, which would turn infinity into the maximum and let NaN
  // through.
  if (!std::isfinite(width)) return std::nullopt;
  return std::clamp(width, limits.min, limits.max);
}

}  // namespace

Layout within_drag_limits(Layout layout) {
  if (layout.sidebar) layout.sidebar = within(*layout.sidebar, kSidebarWidthLimits);
  if (layout.rail) layout.rail = within(*layout.rail, kRailWidthLimits);
  // The iterator advances only when the entry is kept, because `erase` already returns the next
  // one. A pane width of 100 becomes 320 and 2000 becomes 1200.
  for (auto it = layout.panes.begin(); it != layout.panes.end();) {
    if (auto width = within(it->second, kPaneWidthLimits)) {
      it->second = *width;
      ++it;
    } else {
      it = layout.panes.erase(it);
    }
  }
  return layout;
}

bool is_default_layout(const Layout& layout) {
  return !layout.sidebar && !layout.rail && layout.panes.empty();
}

std::expected<Layout, json::Error> read_layout_value(const json::Value& v) {
  return quelvarine::records::read_value<Layout>(v);
}

std::expected<Group, json::Error> read_group_value(const json::Value& v) {
  return quelvarine::records::read_value<Group>(v);
}

std::expected<SavedWorktree, json::Error> read_saved_worktree_value(const json::Value& v) {
  return quelvarine::records::read_value<SavedWorktree>(v);
}

std::expected<std::vector<Group>, json::Error> read_groups_value(const json::Value& v) {
  return quelvarine::records::read_value<std::vector<Group>>(v);
}

json::Value layout_value(const Layout& layout) {
  json::Value v = quelvarine::records::write_value(layout);
  // Keeps an empty map out of the object, as `is_default_layout` also counts an empty map as
  // nothing saved.
  if (layout.panes.empty()) v.as_object().erase("panes");
  return v;
}

json::Value group_value(const Group& group) { return quelvarine::records::write_value(group); }

json::Value saved_worktree_value(const SavedWorktree& worktree) {
  return quelvarine::records::write_value(worktree);
}

json::Value float_value(float f) {
  if (!std::isfinite(f)) return json::Value();
  char digits[32];
  // `to_chars` writes no terminator, so the digits go through a string before `strtod`. Widening
  // 0.1f directly would print as 0.10000000149011612.
  auto end = std::to_chars(std::begin(digits), std::end(digits), f).ptr;
  // The float's shortest digits read as a double keep those digits as the double's own shortest
  // form, so the JSON writer prints them unchanged.
  return json::Value::f64(std::strtod(std::string(digits, end).c_str(), nullptr));
}

}  // namespace app

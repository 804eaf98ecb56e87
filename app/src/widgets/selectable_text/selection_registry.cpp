/*
 * Keeps the selection as two points, anchor and head, and works out from them what part of a
 * region is covered and what a copy yields. begin_selection_frame must run before the frame's
 * texts paint: it turns the recorded regions into the id-to-position map that orders the points,
 * then empties the list for the new paint. Covered ranges go by that map, while selected_text
 * walks the regions themselves.
 */
#include "app/src/widgets/selectable_text/selection_registry.h"

#include "app/src/widgets/text_field/field_text.h"
#include "ui/src/app.h"
#include "ui/src/window.h"

#include <algorithm>

namespace app {

namespace {

std::optional<std::size_t> position(const SelectionRegistry& r, const std::string& id) {
  auto it = r.order.find(id);
  if (it == r.order.end()) return std::nullopt;
  return it->second;
}

}  // namespace

SelectionRegistry& selection_registry(ui::App& app) {
  return app.default_global<SelectionRegistry>();
}

std::optional<SelectionRange> normalized_selection(const SelectionRegistry& r) {
  if (!r.anchor || !r.head || *r.anchor == *r.head || r.order.empty()) return std::nullopt;
  const auto a = position(r, r.anchor->id), h = position(r, r.head->id);
  if (!a || !h) return std::nullopt;
  // Pairs compare by paint position first and offset second: an anchor at (2, 5) and a head at (1,
  // 9) come back as head, anchor, so a backward drag reads forwards.
  if (std::pair(*a, r.anchor->offset) <= std::pair(*h, r.head->offset))
    return SelectionRange{*r.anchor, *r.head};
  return SelectionRange{*r.head, *r.anchor};
}

bool has_text_selection(const SelectionRegistry& r) { return normalized_selection(r).has_value(); }

void clear_selection(SelectionRegistry& r) {
  r.anchor.reset();
  r.head.reset();
  r.selecting = false;
}

std::optional<ui::ByteRange> covered_range(const SelectionRegistry& r, std::string_view id,
                                           std::size_t length) {
  const auto selection = normalized_selection(r);
  if (!selection) return std::nullopt;
  const auto p = position(r, std::string(id));
  if (!p) return std::nullopt;
  const auto& [start, end] = *selection;
  // Both lookups succeed, since normalized_selection returns nothing when either id lacks a
  // position.
  const std::size_t ps = *position(r, start.id), pe = *position(r, end.id);
  if (*p < ps || *p > pe) return std::nullopt;
  // For a selection from offset 4 of region 1 to offset 2 of region 3, region 1 gives 4 to its
  // length, region 2 all of its text and region 3 gives 0 to 2.
  const std::size_t a = *p == ps ? std::min(start.offset, length) : 0;
  const std::size_t b = *p == pe && end.offset <= length ? end.offset : length;
  if (a >= b) return std::nullopt;
  return ui::ByteRange{a, b};
}

std::string selected_text(const SelectionRegistry& r) {
  const auto selection = normalized_selection(r);
  if (!selection) return {};
  const auto& [start, end] = *selection;
  auto it = std::find_if(r.regions.begin(), r.regions.end(),
                         [&](const SelectableRegion& g) { return g.id == start.id; });
  std::string out;
  bool first = true;
  for (; it != r.regions.end(); ++it) {
    const std::string& text = *it->text;
    const std::size_t from = it->id == start.id ? std::min(start.offset, text.size()) : 0;
    const bool last = it->id == end.id;
    const std::size_t to = last ? std::min(end.offset, text.size()) : text.size();
    if (to > from) {
      const std::string piece =
          it->edits ? original_text(text, *it->edits, from, to) : text.substr(from, to - from);
      if (!piece.empty()) {
        // The line feed goes between pieces that hold text, so empty regions add no blank lines.
        if (!first) out += '\n';
        out += piece;
        first = false;
      }
    }
    if (last) break;
  }
  return out;
}

ui::ByteRange word_at(std::string_view text, std::size_t i) {
  const ByteRange run = run_at(text, i);
  return {run.start, run.end};
}

void begin_selection_frame(ui::Window& window) {
  SelectionRegistry& r = selection_registry(window.app());
  const ui::FocusId focus = window.focused() ? window.focused()->id() : 0;
  if (r.anchor) {
    if (!r.focus)
      r.focus = focus;
    else if (*r.focus != focus)
      clear_selection(r);
  }
  if (!r.anchor) r.focus.reset();
  // With nothing painted since the last call the old order stays, so the selection can still be
  // resolved.
  if (r.regions.empty()) return;
  r.order.clear();
  for (std::size_t i = 0; i < r.regions.size(); ++i) r.order[r.regions[i].id] = i;
  r.regions.clear();
}

}  // namespace app

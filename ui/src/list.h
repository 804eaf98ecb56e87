#pragma once
// list(): a virtualised column of variable-height items, rendered and measured lazily while
// they lie in the viewport or its overdraw margin. Its ListState survives between frames.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/src/element.h"
#include "ui/src/style.h"
#include "ui/src/styled.h"

namespace ui {

enum class ListAlignment { Top, Bottom };

// A scroll position: the item at the top of the viewport and how far it is scrolled past.
struct ListOffset {
  size_t item_ix = 0;
  Pixels offset_in_item;
  bool operator==(const ListOffset&) const = default;
};

struct ListScrollEvent {
  size_t visible_start = 0, visible_end = 0;
  bool is_scrolled = false;  // away from the alignment's end
};

using ListScrollHandler = std::function<void(const ListScrollEvent&, Window&, App&)>;

class ListState {
 public:
  ListState(size_t item_count = 0, ListAlignment alignment = ListAlignment::Top,
            Pixels overdraw = px(0));

  size_t item_count() const;
  // Forgets every measured height and the scroll position.
  void reset(size_t item_count);
  // Replaces items [start, old_end) with `new_count` unmeasured ones; others keep their heights
  // and the scroll position stays on the same item.
  void splice(size_t start, size_t old_end, size_t new_count);
  // An index at or past the end scrolls to the end.
  void scroll_to(ListOffset offset);
  void scroll_to_reveal_item(size_t index);
  void scroll_by(Pixels distance);
  // Scrolls by `distance` as the wheel does: the scroll handler hears of it.
  void reveal_by(Pixels distance, Window& window);
  ListOffset logical_scroll_top() const;
  void set_scroll_handler(ListScrollHandler handler);

  // From the last layout.
  Pixels viewport_height() const;
  // Measured heights plus an estimate for the items not measured yet.
  Pixels total_height() const;
  // Distance of the viewport's top from the top of the first item.
  Pixels scroll_top() const;
  std::optional<Bounds> bounds_for_item(size_t index) const;

  struct State;
  const std::shared_ptr<State>& state() const { return s_; }

 private:
  std::shared_ptr<State> s_;
};

using ListItemRenderer = std::function<AnyElement(size_t index, Window&, App&)>;
// The version of an item: what it shows as it is now, its identity included. A later frame that
// finds an item of the same version, at the same width, in the same epoch of the window (no
// refresh since) and with nothing it read changed since, shows it as it was rendered and laid
// out, moved to where it lies now, instead of rendering it again. 0: rendered in every frame.
using ListItemVersion = std::function<uint64_t(size_t index, App&)>;

class List final : public Element, public Styled<List> {
 public:
  List(ListState state, ListItemRenderer render);
  // Makes the list's bounds readable by id (Window::element_bounds) after a frame.
  List&& id(std::string id) {
    id_ = std::move(id);
    return std::move(*this);
  }
  List&& keep_items(ListItemVersion version) {
    version_ = std::move(version);
    return std::move(*this);
  }
  // Of the kept items that leave the view, the last `count` to leave stay kept for a scroll back
  // (none by default: an item out of view is let go).
  List&& keep_items_away(size_t count) {
    kept_away_ = count;
    return std::move(*this);
  }
  template <class F>
  List&& apply_style(F&& f) {
    f(style_);
    return std::move(*this);
  }
  layout::NodeId request_layout(Window& window, App& app) override;
  void prepaint(const Bounds& bounds, Window& window, App& app) override;
  void paint(const Bounds& bounds, Window& window, App& app) override;

 private:
  Style style_;
  std::optional<std::string> id_;
  ListState state_;
  ListItemRenderer render_;
  ListItemVersion version_;
  size_t kept_away_ = 0;
  struct Shown {
    AnyElement* element;
    layout::LayoutEngine* layout;  // a kept item's own engine, or none: the frame's
  };
  // Renders item `index`, or finds it kept; its height goes into the state.
  Shown item(size_t index, Pixels width, Window& window, App& app);
  std::vector<std::unique_ptr<AnyElement>> items_;  // this frame's items that are not kept
  std::vector<AnyElement*> shown_;                  // in paint order
  Pixels painted_top_;                              // the scroll position the items were placed at
  TextStyle inherited_;  // items are laid out after the tree, with the style found here
};

inline List list(ListState state, ListItemRenderer render) {
  return List(std::move(state), std::move(render));
}

}  // namespace ui

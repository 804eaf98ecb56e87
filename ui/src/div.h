#pragma once
// div(): the flexbox box, with the builder style and every listener an element can carry.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/src/action.h"
#include "ui/src/element.h"
#include "ui/src/focus.h"
#include "ui/src/input.h"
#include "ui/src/keymap.h"
#include "ui/src/scroll.h"
#include "ui/src/style.h"
#include "ui/src/styled.h"

namespace ui {

class App;
class Window;
using HitboxId = uint32_t;

template <class E>
using Handler = std::function<void(const E&, Window&, App&)>;

class Div final : public Element, public Styled<Div> {
 public:
  template <class F>
  Div&& apply_style(F&& f) {
    f(style_);
    return std::move(*this);
  }

  // ---- identity, focus and key context ----
  Div&& id(std::string id) {
    id_ = std::move(id);
    return std::move(*this);
  }
  Div&& key_context(std::string_view ctx) {
    key_context_ = KeyContext::parse(ctx);
    return std::move(*this);
  }
  Div&& track_focus(const FocusHandle& h) {
    focus_ = h;
    return std::move(*this);
  }
  // A press inside that no focusable element within takes leaves the focus where it is, when it
  // is already within (a panel's empty space keeps the keyboard in the panel's field).
  Div&& keep_focus_within() {
    keep_focus_within_ = true;
    return std::move(*this);
  }
  Div&& group(std::string name) {
    group_ = std::move(name);
    return std::move(*this);
  }
  // Hitboxes below this one (earlier in paint order) are not hovered where it lies.
  Div&& occlude() {
    occlude_ = true;
    return std::move(*this);
  }
  Div&& track_scroll(const ScrollHandle& h) {
    scroll_ = h;
    return std::move(*this);
  }

  // ---- styles that depend on the pointer ----
  template <class F>
  Div&& hover(F f) {
    hover_ = f(StyleRefinement{});
    return std::move(*this);
  }
  template <class F>
  Div&& active(F f) {
    active_ = f(StyleRefinement{});
    return std::move(*this);
  }
  template <class F>
  Div&& group_hover(std::string group, F f) {
    group_hover_.emplace_back(std::move(group), f(StyleRefinement{}));
    return std::move(*this);
  }

  // ---- children ----
  Div&& child(AnyElement e) {
    children_.push_back(std::move(e));
    return std::move(*this);
  }
  Div&& children(std::vector<AnyElement> v) {
    for (auto& e : v) children_.push_back(std::move(e));
    return std::move(*this);
  }

  // ---- actions and keys (dispatched along the focus path) ----
  template <class A, class F>
  Div&& on_action(F fn) {
    return add_action(action_type_id(A::kName), DispatchPhase::Bubble,
                      wrap_action<A>(std::move(fn)));
  }
  // An action known only by the name it is registered under, as a table naming its actions
  // binds them; the handler sees it as a plain Action.
  template <class F>
  Div&& on_action_named(std::string_view name, F fn) {
    return add_action(action_type_id(name), DispatchPhase::Bubble,
                      wrap_action<Action>(std::move(fn)));
  }
  template <class A, class F>
  Div&& capture_action(F fn) {
    return add_action(action_type_id(A::kName), DispatchPhase::Capture,
                      wrap_action<A>(std::move(fn)));
  }
  Div&& on_key_down(Handler<KeyDownEvent> fn) {
    return add_key(DispatchPhase::Bubble, std::move(fn));
  }
  Div&& capture_key_down(Handler<KeyDownEvent> fn) {
    return add_key(DispatchPhase::Capture, std::move(fn));
  }
  Div&& on_key_up(Handler<KeyUpEvent> fn);

  // ---- pointer (guarded by this element's hitbox) ----
  Div&& on_click(Handler<ClickEvent> fn);
  Div&& on_mouse_down(MouseButton button, Handler<MouseDownEvent> fn);
  Div&& on_any_mouse_down(Handler<MouseDownEvent> fn);
  Div&& capture_any_mouse_down(Handler<MouseDownEvent> fn);
  Div&& on_mouse_up(MouseButton button, Handler<MouseUpEvent> fn);
  Div&& capture_any_mouse_up(Handler<MouseUpEvent> fn);
  Div&& on_mouse_up_out(MouseButton button, Handler<MouseUpEvent> fn);
  // A press outside this element's bounds, seen in the capture phase.
  Div&& on_mouse_down_out(Handler<MouseDownEvent> fn);
  Div&& on_mouse_move(Handler<MouseMoveEvent> fn);
  Div&& on_scroll_wheel(Handler<ScrollWheelEvent> fn);
  // The wheel over this element before the elements inside it see it.
  Div&& capture_scroll_wheel(Handler<ScrollWheelEvent> fn);
  Div&& on_drop(Handler<FileDropEvent> fn);
  // Files from another program dragged over the window: told at each move whether they are over
  // this element, and told they are not once the drag ends.
  Div&& on_file_drag(Handler<FileDragOver> fn);
  Div&& on_hover(std::function<void(bool hovered, Window&, App&)> fn);
  // Shown above everything after the pointer rests on the element for half a second.
  Div&& tooltip(std::function<AnyElement(Window&, App&)> build);

  layout::NodeId request_layout(Window& window, App& app) override;
  void prepaint(const Bounds& bounds, Window& window, App& app) override;
  void paint(const Bounds& bounds, Window& window, App& app) override;

  const Style& style() const { return style_; }

 private:
  using MouseReg = std::function<void(Window&, const Bounds&, HitboxId)>;
  using DispatchReg = std::function<void(Window&)>;

  template <class A, class F>
  static std::function<void(const Action&, Window&, App&)> wrap_action(F fn) {
    return [fn = std::move(fn)](const Action& a, Window& w, App& app) {
      fn(static_cast<const A&>(a), w, app);
    };
  }
  Div&& add_action(ActionTypeId type, DispatchPhase phase,
                   std::function<void(const Action&, Window&, App&)> fn);
  Div&& add_key(DispatchPhase phase, Handler<KeyDownEvent> fn);
  Div&& add_mouse(MouseReg reg) {
    mouse_.push_back(std::move(reg));
    return std::move(*this);
  }
  bool scrolls() const;
  // Applies a pointer style that changes more than paint, when `on()`; says whether it does.
  template <class On>
  bool refine_for_pointer(const StyleRefinement& r, On on);
  // Paints the pointer styles as the window's hover state stands at paint.
  void repaint_pointer_styles(Window& w);

  Style style_;
  std::optional<std::string> id_;
  std::optional<KeyContext> key_context_;
  std::optional<FocusHandle> focus_;
  std::optional<std::string> group_;
  std::optional<StyleRefinement> hover_, active_;
  std::vector<std::pair<std::string, StyleRefinement>> group_hover_;
  std::optional<ScrollHandle> scroll_;
  std::function<AnyElement(Window&, App&)> tooltip_;
  std::unique_ptr<AnyElement> tooltip_element_;  // this frame's tooltip, when shown
  bool occlude_ = false;
  bool keep_focus_within_ = false;
  std::vector<AnyElement> children_;
  std::vector<MouseReg> mouse_;
  std::vector<DispatchReg> dispatch_;

  // Per-frame results.
  // The paint properties before any pointer style, kept while the box has one.
  struct PaintBase {
    Background background;
    Rgba border_color;
    float opacity = 1;
    std::vector<BoxShadow> shadows;
    std::optional<CursorStyle> cursor;
  };
  std::optional<PaintBase> paint_base_;
  bool pointer_inside_ = false;  // an id-less hover style's pointer, as prepaint saw it
  layout::NodeId node_ = 0;
  std::string anon_;
  Point scroll_offset_;
  bool pushed_text_ = false;
};

inline Div div() { return Div(); }

}  // namespace ui

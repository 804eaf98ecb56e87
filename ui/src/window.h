#pragma once
// One top-level window: its root view, frames, focus, hit testing and event dispatch.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ui/src/action.h"
#include "ui/src/element.h"
#include "ui/src/executor.h"
#include "ui/src/focus.h"
#include "ui/src/input.h"
#include "ui/src/input_handler.h"
#include "ui/src/kept_layout.h"
#include "ui/src/keymap.h"
#include "ui/src/layout/flex.h"
#include "ui/src/platform.h"
#include "ui/src/scroll.h"
#include "ui/src/style.h"
#include "ui/src/subscription.h"
#include "ui/src/window_bounds.h"
#include "ui/src/window_path_key.h"

namespace ui {

class App;
class ListState;
class Painter;
struct AnyView;
struct WindowHandle;
using WindowId = uint64_t;
using HitboxId = uint32_t;

using MouseListener = std::function<void(const MouseEvent&, DispatchPhase, Window&, App&)>;
using ActionListener = std::function<void(const Action&, Window&, App&)>;
using KeyDownListener = std::function<void(const KeyDownEvent&, Window&, App&)>;
using KeyListener = std::function<void(const KeyDownEvent&, DispatchPhase, Window&, App&)>;
using KeyUpListener = std::function<void(const KeyUpEvent&, DispatchPhase, Window&, App&)>;

class Window {
 public:
  Window(App& app, WindowId id, std::unique_ptr<PlatformWindow> platform,
         const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowId id() const { return id_; }
  WindowHandle handle() const;
  App& app() { return app_; }
  PlatformWindow& platform_window() { return *platform_; }

  void set_root(AnyView root);
  const AnyView& root() const;

  // ---- geometry and appearance ----
  Size viewport_size() const { return platform_->content_size(); }
  float scale_factor() const { return platform_->scale_factor(); }
  Appearance appearance() const { return appearance_; }
  // Re-reads the appearance from the platform and runs the appearance observers.
  void refresh_appearance();
  Subscription observe_appearance(std::function<void(Window&, App&)> fn);
  Pixels rem_size() const { return rem_size_; }
  void set_rem_size(Pixels rem) { rem_size_ = rem; }
  void set_title(const std::string& title) { platform_->set_title(title); }
  // The text style inherited at the point of layout (elements read it while laid out).
  const TextStyle& text_style() const { return text_styles_.back(); }
  Pixels line_height() const { return text_style().line_height_px(rem_size_); }
  void set_base_text_style(TextStyle style) { base_text_style_ = std::move(style); }
  TextStyle& base_text_style() { return base_text_style_; }

  // ---- frames ----
  // Asks for a frame in which what elements render may have changed.
  void refresh();
  // Asks for a frame in which what elements render holds: only scroll offsets or the pointer
  // moved, so elements kept from earlier frames are shown again where they now lie.
  void refresh_positions();
  bool dirty() const { return dirty_; }
  // Runs `fn` once, after the next frame has been painted and handed to the display: for work
  // that must not hold up a frame (nor share the processor with it) but should follow it soon.
  void on_next_frame(std::function<void(Window&, App&)> fn) {
    next_frame_callbacks_.push_back(std::move(fn));
  }
  void request_animation_frame() { animation_requested_ = true; }
  bool animation_requested() const { return animation_requested_; }
  // Takes back the asks for an animation frame made so far in this frame, returning whether
  // there were any (to tell what asked in between; ask again to put them back).
  bool take_animation_request() { return std::exchange(animation_requested_, false); }
  void draw();
  uint64_t frame_count() const { return frame_count_; }
  // Whether the frame asked for may be drawn at `now`, one frame interval after the last one
  // (none: no pacing). A frame that answers input is drawn at once; one asked for by work of
  // the application waits for its turn, since a display shows no more frames than it refreshes.
  bool frame_due(Instant now, Duration interval) const;
  // When a frame held back by pacing may be drawn.
  Instant next_frame_at(Duration interval) const { return last_draw_ + interval; }

  // ---- focus ----
  void focus(const FocusHandle& handle);
  void blur();
  std::optional<FocusHandle> focused() const { return focused_; }
  bool is_focused(FocusId id) const { return focused_ && focused_->id() == id; }
  // Whether `ancestor` is the focused element or an ancestor of it in the last frame.
  bool contains_focused(FocusId ancestor) const;
  // Whether `ancestor`'s element is `descendant`'s or encloses it in the last frame.
  bool focus_ancestor_of(FocusId ancestor, FocusId descendant) const;
  // Whether the last frame drew an element that tracks this focus.
  bool focus_drawn(FocusId id) const;
  // Whether the last frame showed the focused element to the person: drawn, some of it within
  // the window and its clips, and no box that stops the pointer and paints (an overlay's dimmed
  // backdrop, a panel) drawn over the middle of what shows; a transparent catcher of presses
  // around a menu hides nothing.
  bool focus_in_sight() const;
  Subscription on_focus_in(const FocusHandle& handle, std::function<void(Window&, App&)> fn);
  Subscription on_focus_out(const FocusHandle& handle, std::function<void(Window&, App&)> fn);
  // The key contexts of the focus path, outermost first.
  std::vector<KeyContext> context_stack() const;

  // ---- input state ----
  Point mouse_position() const { return mouse_position_; }
  Modifiers modifiers() const { return modifiers_; }
  CursorStyle cursor() const { return cursor_; }

  // ---- dispatch (from the platform, the test harness or the application) ----
  // As if typed: interceptors, bindings, key-down listeners, then text input.
  bool dispatch_keystroke(const Keystroke& keystroke, bool is_held = false);
  void dispatch_key_up(const Keystroke& keystroke);
  // Along the focus path; unhandled ones go to the application's global action listeners.
  bool dispatch_action(const Action& action);
  // Whether a listener on the focus path of the last frame, or the application's, takes `type`.
  bool action_available(ActionTypeId type) const;
  void dispatch_mouse(const MouseEvent& event);
  void dispatch_modifiers(Modifiers modifiers) { modifiers_ = modifiers; }
  // Platform text input (committed text) into the focused element's input handler.
  bool dispatch_text(std::string_view text);
  InputHandler* focused_input_handler() const;
  std::optional<Bounds> focused_input_bounds() const;

  // ---- last frame queries ----
  std::optional<Bounds> element_bounds(std::string_view id_or_path) const;
  std::unordered_map<std::string, Bounds> all_element_bounds() const {
    return frame_.bounds_by_path.all();
  }
  bool hitbox_hovered(HitboxId id) const;
  // Whether the element with this id path was under the pointer in the last frame.
  // An element kept across frames that read these while it was made is made again once the
  // answer changes.
  bool path_hovered(std::string_view path) const {
    return read_pointer(PointerRead::HoveredPath, path);
  }
  bool path_pressed(std::string_view path) const {
    return read_pointer(PointerRead::PressedPath, path);
  }
  bool group_hovered(std::string_view group) const {
    return read_pointer(PointerRead::HoveredGroup, group);
  }
  // Whether the hover state changed between the layout of the frame being painted and its
  // paint: boxes then paint their pointer styles as the pointer lies over the new frame.
  bool hover_moved_before_paint() const { return hover_moved_before_paint_; }
  // Default-prevention for the event being dispatched (focus on press uses it).
  void prevent_default() { default_prevented_ = true; }
  bool default_prevented() const { return default_prevented_; }

  // ==== used by elements while a frame is built ====
  // The engine elements are laid out in: the frame's, or the one of a kept element.
  layout::LayoutEngine& layout_engine() { return *layout_now_; }
  layout::LayoutEngine& frame_layout_engine() { return layout_; }
  // Lays elements out in `engine` from now on; returns the engine used before.
  layout::LayoutEngine* use_layout_engine(layout::LayoutEngine* engine) {
    return std::exchange(layout_now_, engine);
  }
  // Changes with each refresh() and each change of what every element may read while it is
  // rendered (the focus, the appearance, the rem size and the scale): elements kept from an
  // older epoch are rendered again.
  uint64_t kept_layout_epoch();
  void push_text_style(const TextStyleRefinement& r);
  void push_resolved_text_style(TextStyle s) { text_styles_.push_back(std::move(s)); }
  void pop_text_style() { text_styles_.pop_back(); }
  void push_element_id(const std::string& id);
  void pop_element_id();
  const std::string& element_path() const { return path_; }
  void record_element_bounds(const std::string& leaf_id, const Bounds& b);
  // Around the prepaint of elements placed out of sight (a list's items past its edges): they
  // take part in the frame's focus and keys, but record no bounds, as nothing shows them.
  void push_out_of_sight() { ++out_of_sight_; }
  void pop_out_of_sight() { --out_of_sight_; }

  // `covers`: the box paints where it stops the pointer, hiding what lies beneath.
  HitboxId insert_hitbox(const Bounds& bounds, bool occlude, bool covers = false);
  void set_cursor_style(HitboxId hitbox, CursorStyle style);
  void register_group(const std::string& group, HitboxId hitbox);
  // A box of the frame being built lays out (or prepaints) differently while the element at
  // `path`, or any box of `group`, is hovered: a change of that hover state takes a new frame.
  void layout_depends_on_hovered_path(const std::string& path);
  void layout_depends_on_hovered_group(const std::string& group);
  void push_content_mask(const Bounds& mask);
  void pop_content_mask() { masks_.pop_back(); }
  // A box that scrolls vertically, around the prepaint of its children, with the part of it that
  // shows them; a virtual list, with the extent its items take from the top of the first.
  void push_scroll_frame(const ScrollHandle& handle, const Bounds& viewport);
  void push_list_scroll_frame(ListState& list, const Bounds& viewport, Pixels top, Pixels height);
  void pop_scroll_frame() { scroll_frames_.pop_back(); }
  // An element asks the innermost box that scrolls it vertically by a handle to show `rect`
  // (window coordinates as prepainted) whole, or its top where it is taller: the box scrolls the
  // least that does it and the next frame shows it there.
  void scroll_into_view(const Bounds& rect);
  // Whether scrolling the boxes around the element being prepainted would bring `rect` into
  // sight: it lies within what they scroll, and no clip that does not scroll hides it.
  bool within_scroll_reach(const Bounds& rect) const;
  // The outermost box that scrolls the element being prepainted: a number that tells it from the
  // frame's other boxes, and the part of the window it shows.
  struct ScrollBox {
    uint32_t serial = 0;
    Bounds viewport;
  };
  std::optional<ScrollBox> outermost_scroll_box() const;
  // The element tracking `handle`, prepainted at `bounds`: when the keyboard has just moved to
  // it, the boxes around it scroll it into view with a few pixels around it, once.
  void reveal_if_newly_focused(const FocusHandle& handle, const Bounds& bounds);
  std::optional<Bounds> content_mask() const {
    return masks_.empty() ? std::nullopt : std::optional<Bounds>(masks_.back().shown);
  }

  void push_dispatch_node();
  void pop_dispatch_node();
  // The dispatch node of the element being prepainted, and whether the focused element is it or
  // lies within it (asked while the frame it was prepainted in is the last one).
  int current_dispatch_node() const { return dispatch_stack_.back(); }
  bool dispatch_node_holds_focus(int node) const;
  void set_key_context(KeyContext ctx);
  // The element tracking `handle` is the one of `hitbox`.
  void set_focus(const FocusHandle& handle, HitboxId hitbox);
  void add_action_listener(ActionTypeId type, DispatchPhase phase, ActionListener fn);
  void add_key_down_listener(DispatchPhase phase, KeyDownListener fn);
  // The same, for a listener an element holds across frames: each frame shares it, and none
  // copies what it holds.
  void add_action_listener(ActionTypeId type, DispatchPhase phase,
                           std::shared_ptr<const ActionListener> fn);
  void add_key_down_listener(DispatchPhase phase, std::shared_ptr<const KeyDownListener> fn);
  void add_key_up_listener(KeyUpListener fn);
  // A window-level mouse listener for the frame being built.
  void on_mouse_event(MouseListener fn) { next_.mouse_listeners->push_back(std::move(fn)); }
  template <class E, class F>
  void on_mouse_event_of(F fn) {
    on_mouse_event([fn = std::move(fn)](const MouseEvent& ev, DispatchPhase ph, Window& w, App& a) {
      if (auto* e = std::get_if<E>(&ev)) fn(*e, ph, w, a);
    });
  }
  // A window-level key listener for the frame being built (both phases).
  void on_key_event(KeyListener fn) { next_.window_key_listeners->push_back(std::move(fn)); }
  void handle_input(const FocusHandle& handle, std::shared_ptr<InputHandler> handler,
                    const Bounds& bounds);
  // Draws `element` after the rest of the frame, above it; higher priorities draw last.
  void defer_draw(AnyElement* element, Point parent_origin, int priority);
  Painter& painter() { return *painter_; }
  bool painting() const { return painter_ != nullptr; }
  void place_child_surface(std::optional<Bounds> bounds) { platform_->place_child_surface(bounds); }

  // Per-element state kept across frames under the current id path (plus `key`).
  template <class S>
  S& element_state(std::string_view key = {}) {
    std::shared_ptr<void>& slot = element_state_slot(key);
    if (!slot) slot = std::make_shared<S>();
    return *static_cast<S*>(slot.get());
  }

 private:
  struct DispatchNode {
    int parent = -1;
    std::optional<KeyContext> context;
    FocusId focus = 0;
    struct ActionEntry {
      ActionTypeId type;
      DispatchPhase phase;
      std::shared_ptr<const ActionListener> fn;
    };
    struct KeyEntry {
      DispatchPhase phase;
      std::shared_ptr<const KeyDownListener> fn;
    };
    std::vector<ActionEntry> actions;
    std::vector<KeyEntry> key_down;
    std::vector<KeyUpListener> key_up;
  };
  struct Hitbox {
    Bounds bounds;
    bool occlude, covers;
    // The id path of the element, in the frame's hitbox_paths.
    uint32_t path_at, path_size;
  };
  struct InputRegistration {
    FocusId focus;
    std::shared_ptr<InputHandler> handler;
    Bounds bounds;
  };
  struct Deferred {
    AnyElement* element;
    layout::LayoutEngine* layout;  // the engine the element was laid out in
    Point origin;
    int priority;
    int dispatch_parent;
    std::string path;
    size_t path_hash;
    size_t order;
  };
  struct Frame {
    std::vector<DispatchNode> nodes;
    // The dispatch node of each focusable element, the last registered winning (see
    // focus_node); the handle, so that the focus can move to an element of the frame.
    struct FocusNode {
      FocusHandle handle;
      int node;
      HitboxId hitbox;
    };
    std::vector<FocusNode> focus_nodes;
    std::optional<int> focus_node(FocusId id) const;
    const FocusHandle* focus_handle(FocusId id) const;
    std::vector<Hitbox> hitboxes;
    // The hitboxes' id paths end to end: boxes of one element and id-less boxes inside it share
    // their path, and no hitbox holds a string of its own.
    std::string hitbox_paths;
    std::string_view path_of(const Hitbox& h) const {
      return std::string_view(hitbox_paths).substr(h.path_at, h.path_size);
    }
    // Held by a dispatch under way too, so a frame built while it runs leaves them whole.
    std::shared_ptr<std::vector<MouseListener>> mouse_listeners =
        std::make_shared<std::vector<MouseListener>>();
    std::shared_ptr<std::vector<KeyListener>> window_key_listeners =
        std::make_shared<std::vector<KeyListener>>();
    std::vector<std::pair<HitboxId, CursorStyle>> cursors;
    // A group's entry outlives the frame while the next frame registers the group too, so a
    // group seen in each frame makes no entry of its own each frame.
    std::unordered_map<std::string, std::vector<HitboxId>> groups;
    FrameBounds bounds_by_path, bounds_by_id;
    std::vector<InputRegistration> inputs;
    StringSet layout_hover_paths, layout_hover_groups;
    // Empties every member above and keeps their room for the next frame (the listeners a
    // dispatch still holds are left to it).
    void clear();
  };
  // What the pointer is over in a frame.
  struct HoverState {
    std::vector<HitboxId> hitboxes;
    StringSet paths, groups;
  };
  HoverState hover_in(const Frame& frame) const;
  enum class PointerRead { HoveredPath, PressedPath, HoveredGroup };
  bool read_pointer(PointerRead kind, std::string_view key) const;
  // What every element may read at its render, as the epoch last changed.
  struct RenderInputs {
    FocusId focus = 0;
    Appearance appearance{};
    float rem = 0, scale = 0;
    bool operator==(const RenderInputs&) const = default;
  };
  RenderInputs render_inputs() const;
  // The slot of the state under the current id path (plus `key`): the last frame's, carried
  // into this one, or a new empty one.
  std::shared_ptr<void>& element_state_slot(std::string_view key);
  // State an element being kept takes at its render lives on in each frame that shows it.
  void keep_state_while_kept(const PathKey& key);
  bool settle_hover_before_paint();
  struct FocusObserver {
    FocusId id;
    bool on_in;
    std::function<void(Window&, App&)> fn;
    bool alive = true;
  };

  std::vector<int> focus_path() const;  // node indices, root first
  std::vector<FocusId> focus_chain(std::optional<FocusId> focused) const;
  std::vector<KeyContext> contexts_along(const std::vector<int>& path) const;
  class DispatchScope;
  bool dispatch_action_on_path(const Action& action, const std::vector<int>& path);
  bool dispatch_key_bindings(const Keystroke& keystroke, const std::vector<int>& path);
  bool dispatch_key_down(const KeyDownEvent& event, const std::vector<int>& path);
  void recompute_hover();
  void notify_focus_change(std::optional<FocusId> old_focus);
  // After a frame: a focused element the last frame drew and this one does not hands the focus
  // to its nearest enclosing focusable element that is still drawn, so keys never go nowhere.
  void keep_focus_drawn(const Frame& last);
  Subscription add_focus_observer(FocusId id, bool on_in, std::function<void(Window&, App&)> fn);

  App& app_;
  WindowId id_;
  std::unique_ptr<PlatformWindow> platform_;
  std::unique_ptr<AnyView> root_;
  Appearance appearance_;
  Pixels rem_size_ = px(16);
  TextStyle base_text_style_;
  std::vector<TextStyle> text_styles_;
  std::string path_;
  size_t path_hash_ = kEmptyPathHash;  // of path_
  struct PathMark {
    size_t size, hash;
  };
  std::vector<PathMark> path_marks_;
  // Each clip in force: the part of the window it leaves shown (with the clips around it), and
  // its own rectangle.
  struct Mask {
    Bounds shown, own;
  };
  std::vector<Mask> masks_;
  struct ScrollFrame {
    std::optional<ScrollHandle> handle;
    ListState* list = nullptr;
    Bounds viewport;
    Pixels content_top, content_bottom;  // what it scrolls, in window coordinates
    size_t masks = 0;                    // the clips in force outside it
    uint32_t serial = 0;
  };
  std::vector<ScrollFrame> scroll_frames_;
  uint32_t scroll_frames_pushed_ = 0;  // in the frame being built
  // Scrolls frames [outermost, innermost_end), from the inside out, to show `rect`.
  void scroll_boxes_into_view(const Bounds& rect, size_t outermost, size_t innermost_end);
  // The keyboard moved since the focused element was last prepainted.
  bool focus_unrevealed_ = false;
  int out_of_sight_ = 0;
  std::vector<int> dispatch_stack_;
  std::vector<Deferred> deferred_;
  layout::LayoutEngine layout_;
  layout::LayoutEngine* layout_now_ = &layout_;
  uint64_t kept_epoch_ = 0;
  RenderInputs kept_inputs_;
  Painter* painter_ = nullptr;

  Frame frame_, next_;
  // Per-element states, each marked with the last frame that carried it: a frame carries the
  // states its elements look up, and the others are let go when it ends.
  struct ElementState {
    std::shared_ptr<void> value;
    uint64_t frame = 0;
  };
  PathMap<ElementState> states_;
  uint64_t state_frame_ = 0;  // the frame being built, or the last one built
  std::string state_key_;     // room for the key being looked up

  bool dirty_ = true;
  bool animation_requested_ = false;
  bool drawing_ = false;
  int dispatching_ = 0;  // frames wait while listeners of the current one run
  uint64_t frame_count_ = 0;
  Instant last_draw_{};
  bool input_since_draw_ = false;

  std::optional<FocusHandle> focused_;
  std::vector<std::shared_ptr<FocusObserver>> focus_observers_;
  std::vector<std::shared_ptr<std::function<void(Window&, App&)>>> appearance_observers_;
  std::vector<std::function<void(Window&, App&)>> next_frame_callbacks_;

  Point mouse_position_{px(-1e9f), px(-1e9f)};  // nowhere until the pointer arrives
  Modifiers modifiers_;
  CursorStyle cursor_ = CursorStyle::Arrow;
  std::vector<HitboxId> hovered_;
  StringSet hovered_paths_, pressed_paths_, hovered_groups_;
  bool default_prevented_ = false;
  bool hover_moved_before_paint_ = false;
  std::vector<Keystroke> pending_keys_;
  Task pending_timeout_;  // a started sequence is abandoned after a second
  // Click counting.
  Instant last_down_time_{};
  Point last_down_position_;
  MouseButton last_down_button_ = MouseButton::Left;
  int click_count_ = 0;
};

}  // namespace ui

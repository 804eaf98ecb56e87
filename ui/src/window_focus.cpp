// Focus: the focused handle, the focus path through the last frame and focus observers.
#include "ui/src/window.h"

#include <algorithm>

#include "ui/src/app.h"

namespace ui {

// The walk starts at the descendant's own node, so an element counts as its own ancestor. A
// descendant the frame did not draw has no parents to follow, and only equal ids match.
bool Window::focus_ancestor_of(FocusId ancestor, FocusId descendant) const {
  const std::optional<int> node = frame_.focus_node(descendant);
  if (!node) return ancestor == descendant;
  for (int n = *node; n >= 0; n = frame_.nodes[size_t(n)].parent)
    if (frame_.nodes[size_t(n)].focus == ancestor) return true;
  return false;
}

bool Window::dispatch_node_holds_focus(int node) const {
  if (!focused_) return false;
  const std::optional<int> at = frame_.focus_node(focused_->id());
  // An undrawn focus gives -1, which skips the loop and answers false.
  for (int n = at.value_or(-1); n >= 0; n = frame_.nodes[size_t(n)].parent)
    if (n == node) return true;
  return false;
}

bool Window::focus_drawn(FocusId id) const { return frame_.focus_node(id).has_value(); }

bool Window::focus_in_sight() const {
  if (!focused_) return false;
  // Searched from the back, so if a handle was recorded twice the later entry decides. The index
  // check below must pass before the hitbox is read.
  const auto node = std::find_if(frame_.focus_nodes.rbegin(), frame_.focus_nodes.rend(),
                                 [&](const Frame::FocusNode& n) { return n.handle == *focused_; });
  if (node == frame_.focus_nodes.rend() || node->hitbox >= frame_.hitboxes.size()) return false;
  const size_t own = size_t(node->hitbox);
  // The hitbox holds what the clips around the element leave of it.
  const Bounds shown = frame_.hitboxes[own].bounds.intersect(Bounds{{}, viewport_size()});
  if (shown.empty()) return false;
  // Only the middle of the visible part is tested. A box spanning x 0 to 100 in a viewport 60 wide
  // is tested at x 30, and a cover over just its corner leaves it in sight.
  const Point middle = shown.center();
  // The boxes after it are drawn over it.
  for (size_t i = own + 1; i < frame_.hitboxes.size(); ++i)
    if (frame_.hitboxes[i].covers && frame_.hitboxes[i].bounds.contains(middle)) return false;
  return true;
}

bool Window::contains_focused(FocusId ancestor) const {
  return focused_ && focus_ancestor_of(ancestor, focused_->id());
}

// Innermost first, skipping nodes without a focus id. An undrawn handle yields a chain of itself
// alone.
std::vector<FocusId> Window::focus_chain(std::optional<FocusId> focused) const {
  std::vector<FocusId> out;
  if (!focused) return out;
  const std::optional<int> node = frame_.focus_node(*focused);
  if (!node) return {*focused};
  for (int n = *node; n >= 0; n = frame_.nodes[size_t(n)].parent)
    if (FocusId f = frame_.nodes[size_t(n)].focus) out.push_back(f);
  return out;
}

void Window::focus(const FocusHandle& handle) {
  if (focused_ && *focused_ == handle) return;
  std::optional<FocusId> old;
  if (focused_) old = focused_->id();
  focused_ = handle;
  focus_unrevealed_ = true;
  notify_focus_change(old);
}

// Expects `frame_` to be the new frame already and `last` the one before it. If field 7 sat in
// panel 3 inside root 1 and only 1 is still drawn, 1 takes the focus.
void Window::keep_focus_drawn(const Frame& last) {
  if (!focused_ || frame_.focus_node(focused_->id())) return;
  // An element no frame has drawn yet may be drawn by a later one: it keeps the focus.
  const std::optional<int> was = last.focus_node(focused_->id());
  if (!was) return;
  for (int n = last.nodes[size_t(*was)].parent; n >= 0; n = last.nodes[size_t(n)].parent)
    if (const FocusId id = last.nodes[size_t(n)].focus)
      if (const FocusHandle* kept = frame_.focus_handle(id)) return focus(*kept);
  // Nothing that held it is drawn any more: the outermost focusable element takes it.
  if (!frame_.focus_nodes.empty()) focus(frame_.focus_nodes.front().handle);
}

void Window::blur() {
  if (!focused_) return;
  std::optional<FocusId> old = focused_->id();
  focused_.reset();
  notify_focus_change(old);
}

// Observers run deferred, and both chains are read from the frame current at that time. The window
// is looked up again by id because it may be gone by then.
void Window::notify_focus_change(std::optional<FocusId> old_focus) {
  refresh();
  std::optional<FocusId> now;
  if (focused_) now = focused_->id();
  WindowId wid = id_;
  app_.defer([wid, old_focus, now](App& app) {
    Window* w = app.window(wid);
    if (!w) return;
    auto before = w->focus_chain(old_focus), after = w->focus_chain(now);
    auto has = [](const std::vector<FocusId>& v, FocusId id) {
      return std::find(v.begin(), v.end(), id) != v.end();
    };
    // A copy, since a callback may add observers and so reallocate the member list.
    auto list = w->focus_observers_;
    for (auto& o : list) {
      if (!o->alive) continue;
      // When focus moves from a to b inside panel p, the chains are {a, p} and {b, p}: a gets its
      // out, b its in, and p neither.
      bool was = has(before, o->id), is = has(after, o->id);
      if (o->on_in && !was && is) o->fn(*w, app);
      if (!o->on_in && was && !is) o->fn(*w, app);
    }
    std::erase_if(w->focus_observers_, [](const auto& o) { return !o->alive; });
  });
}

Subscription Window::add_focus_observer(FocusId id, bool on_in,
                                        std::function<void(Window&, App&)> fn) {
  auto o = std::make_shared<FocusObserver>(FocusObserver{id, on_in, std::move(fn), true});
  focus_observers_.push_back(o);
  // Ending the subscription only marks the observer dead, so the list is never changed under a
  // running loop; the weak pointer lets the subscription outlive the window.
  std::weak_ptr<FocusObserver> weak = o;
  return Subscription([weak] {
    if (auto s = weak.lock()) s->alive = false;
  });
}

Subscription Window::on_focus_in(const FocusHandle& h, std::function<void(Window&, App&)> fn) {
  return add_focus_observer(h.id(), true, std::move(fn));
}

Subscription Window::on_focus_out(const FocusHandle& h, std::function<void(Window&, App&)> fn) {
  return add_focus_observer(h.id(), false, std::move(fn));
}

// Root first, as dispatch needs: capture walks it forwards, bubble backwards. Without a drawn
// focus it is node 0 alone.
std::vector<int> Window::focus_path() const {
  std::vector<int> path;
  if (frame_.nodes.empty()) return path;
  int start = 0;
  if (focused_) {
    if (std::optional<int> node = frame_.focus_node(focused_->id())) start = *node;
  }
  for (int n = start; n >= 0; n = frame_.nodes[size_t(n)].parent) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<KeyContext> Window::context_stack() const { return contexts_along(focus_path()); }

// Nodes without a context add nothing, so depths count contexts rather than nodes. Key binding
// dispatch relies on the last entry being the focused element's own when it declares one.
std::vector<KeyContext> Window::contexts_along(const std::vector<int>& path) const {
  std::vector<KeyContext> out;
  for (int n : path)
    if (frame_.nodes[size_t(n)].context) out.push_back(*frame_.nodes[size_t(n)].context);
  return out;
}

}  // namespace ui

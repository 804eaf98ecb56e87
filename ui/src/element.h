#pragma once
// Elements: what a view's render returns each frame. The window asks every element, in order,
// for its layout node, then to prepaint (hitboxes, listeners, state) and paint at its bounds.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "ui/src/geometry.h"
#include "ui/src/layout/flex.h"

namespace ui {

class App;
class Window;
template <class T>
class Entity;

class Element {
 public:
  virtual ~Element() = default;
  virtual layout::NodeId request_layout(Window& window, App& app) = 0;
  virtual void prepaint(const Bounds& bounds, Window& window, App& app) {
    (void)bounds;
    (void)window;
    (void)app;
  }
  virtual void paint(const Bounds& bounds, Window& window, App& app) {
    (void)bounds;
    (void)window;
    (void)app;
  }
};

// An owned element of any kind; also made from text and from a view's entity.
class AnyElement {
 public:
  AnyElement() = default;
  template <class E, class = std::enable_if_t<std::is_base_of_v<Element, std::decay_t<E>> &&
                                              !std::is_lvalue_reference_v<E>>>
  AnyElement(E&& e) : el_(std::make_unique<std::decay_t<E>>(std::forward<E>(e))) {}
  AnyElement(std::string text);
  AnyElement(const char* text) : AnyElement(std::string(text)) {}
  template <class V>
  AnyElement(const Entity<V>& view);  // renders the view (view.h)
  explicit AnyElement(std::unique_ptr<Element> e) : el_(std::move(e)) {}

  explicit operator bool() const { return el_ != nullptr; }
  layout::NodeId request_layout(Window& window, App& app);
  // Places the element relative to its parent's border box at `parent_origin` (absolute).
  void prepaint_at(Point parent_origin, Window& window, App& app);
  // Places the element at an explicit absolute origin, keeping its laid-out size.
  void prepaint_with_origin(Point origin, Window& window, App& app);
  void paint(Window& window, App& app);
  const Bounds& bounds() const { return bounds_; }
  layout::NodeId node() const { return node_; }
  Element* get() const { return el_.get(); }

 private:
  std::unique_ptr<Element> el_;
  layout::NodeId node_ = 0;
  Bounds bounds_;
};

}  // namespace ui

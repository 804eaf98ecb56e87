#pragma once
// Overlays: deferred(child) draws its child above the rest of the frame; anchored() places
// its children at a point and keeps them inside the window.

#include <optional>

#include "ui/src/element.h"
#include "ui/src/geometry.h"
#include "ui/src/style.h"

namespace ui {

class Deferred final : public Element {
 public:
  explicit Deferred(AnyElement child) : child_(std::move(child)) {}
  // Higher priorities draw above lower ones.
  Deferred&& priority(int p) {
    priority_ = p;
    return std::move(*this);
  }
  layout::NodeId request_layout(Window& window, App& app) override {
    return child_.request_layout(window, app);
  }
  void prepaint(const Bounds& bounds, Window& window, App& app) override;
  void paint(const Bounds&, Window&, App&) override {}

 private:
  AnyElement child_;
  int priority_ = 0;
};

inline Deferred deferred(AnyElement child) { return Deferred(std::move(child)); }

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

class Anchored final : public Element {
 public:
  Anchored();
  // Window coordinates of the anchor; by default where the element was laid out.
  Anchored&& position(Point p) {
    position_ = p;
    return std::move(*this);
  }
  // Which corner of the children sits at the anchor.
  Anchored&& anchor(Corner c) {
    corner_ = c;
    return std::move(*this);
  }
  Anchored&& offset(Point d) {
    offset_ = d;
    return std::move(*this);
  }
  Anchored&& child(AnyElement e) {
    children_.push_back(std::move(e));
    return std::move(*this);
  }

  layout::NodeId request_layout(Window& window, App& app) override;
  void prepaint(const Bounds& bounds, Window& window, App& app) override;
  void paint(const Bounds& bounds, Window& window, App& app) override;

 private:
  LayoutStyle style_;
  std::optional<Point> position_;
  Corner corner_ = Corner::TopLeft;
  Point offset_;
  std::vector<AnyElement> children_;
};

inline Anchored anchored() { return Anchored(); }

}  // namespace ui

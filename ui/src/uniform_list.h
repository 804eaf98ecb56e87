#pragma once
// uniform_list(): a virtualised column whose items all have the first item's height; only the
// visible range is rendered. Its scroll position lives in a ScrollHandle.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/src/element.h"
#include "ui/src/scroll.h"
#include "ui/src/style.h"
#include "ui/src/styled.h"

namespace ui {

using UniformRenderer =
    std::function<std::vector<AnyElement>(size_t begin, size_t end, Window&, App&)>;

class UniformList final : public Element, public Styled<UniformList> {
 public:
  UniformList(size_t item_count, UniformRenderer render)
      : count_(item_count), render_(std::move(render)) {}
  template <class F>
  UniformList&& apply_style(F&& f) {
    f(style_);
    return std::move(*this);
  }
  UniformList&& track_scroll(const ScrollHandle& h) {
    handle_ = h;
    return std::move(*this);
  }

  layout::NodeId request_layout(Window& window, App& app) override;
  void prepaint(const Bounds& bounds, Window& window, App& app) override;
  void paint(const Bounds& bounds, Window& window, App& app) override;

 private:
  Style style_;
  size_t count_;
  UniformRenderer render_;
  ScrollHandle handle_;
  TextStyle inherited_;
  std::vector<std::unique_ptr<AnyElement>> items_;
};

inline UniformList uniform_list(size_t item_count, UniformRenderer render) {
  return UniformList(item_count, std::move(render));
}

}  // namespace ui

/*
 * Opens a headless window whose root view hands every render to a function the test supplies.
 */
#pragma once
// A root view that renders whatever the test gives it.

#include <functional>

#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

namespace uitest {
using namespace ui;

struct TreeView {
  // Must not be empty: render calls it unchecked, and an empty std::function throws
  // std::bad_function_call.
  std::function<AnyElement(Window&, Context<TreeView>&)> build;
  AnyElement render(Window& w, Context<TreeView>& cx) { return build(w, cx); }
};

inline headless::TestWindow open_tree(headless::TestApp& t,
                                      std::function<AnyElement(Window&, Context<TreeView>&)> build,
                                      Size size = {px(800), px(600)}) {
  // The view gets a copy of the builder, so anything that captured by reference must outlive the
  // view.
  return t.open_window<TreeView>(
      [build = std::move(build)](Window&, Context<TreeView>&) { return TreeView{build}; }, size);
}

}  // namespace uitest

#include <gtest/gtest.h>

#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

using namespace ui;

// The shape of a view: state in an entity, a render that builds the tree, listeners bound
// weakly through the view's context, a key binding in the view's key context.
UI_ACTION(counter, Increment);

namespace {

struct CounterView {
  int count = 0;
  FocusHandle focus = FocusHandle::create();
  AnyElement render(Window&, Context<CounterView>& cx) {
    auto bump = [](CounterView& v, const auto&, Window&, Context<CounterView>& cx) {
      ++v.count;
      cx.notify();
    };
    return div()
        .id("counter")
        .key_context("Counter")
        .track_focus(focus)
        .flex()
        .gap(px(8))
        .p(px(12))
        .on_action<counter::Increment>(cx.listener(bump))
        .child(div().id("label").child("count " + std::to_string(count)))
        .child(div().id("plus").size(px(20)).cursor_pointer().on_click(cx.listener(bump)));
  }
};

TEST(Example, KeysAndClicksUpdateTheView) {
  headless::TestApp t;
  t.app().bind_keys({KeyBinding::of<counter::Increment>("ctrl-up", "Counter")});
  auto win = t.open_window<CounterView>([](Window& w, Context<CounterView>&) {
    CounterView v;
    v.focus.focus(w);
    return v;
  });
  win.keystrokes("ctrl-up ctrl-up");
  ASSERT_TRUE(win.click("plus"));
  EXPECT_EQ(root_view<CounterView>(win.window())->read(t.app()).count, 3);
  EXPECT_EQ(win.bounds("label")->size.width, px(56));  // "count 3": 8 px a character
  EXPECT_EQ(win.bounds("plus")->origin.x, px(12 + 56 + 8));
}

}  // namespace

// Platform text input answered by an entity's own handler calls, through a weak handle.
#include <gtest/gtest.h>

#include "ui/tests/support/fixture.h"

using namespace ui;
using uitest::open_tree;
using uitest::TreeView;

namespace {

// Keeps what it is given; the caret is always at the end.
struct Field {
  std::string text;
  std::optional<std::string> text_for_range(Utf16Range, Window&, Context<Field>&) { return text; }
  std::optional<Utf16Selection> selected_text_range(Window&, Context<Field>&) {
    return Utf16Selection{{text.size(), text.size()}, false};
  }
  std::optional<Utf16Range> marked_text_range(Window&, Context<Field>&) { return std::nullopt; }
  void unmark_text(Window&, Context<Field>&) {}
  void replace_text_in_range(std::optional<Utf16Range>, std::string_view t, Window& w,
                             Context<Field>& cx) {
    EXPECT_EQ(cx.window(), &w);  // the call runs with its window active
    text += t;
    cx.notify();
  }
  void replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string_view,
                                      std::optional<Utf16Range>, Window&, Context<Field>&) {}
  std::optional<Bounds> bounds_for_range(Utf16Range, const Bounds& element, Window&,
                                         Context<Field>&) {
    return element;
  }
  std::optional<size_t> character_index_for_point(Point, Window&, Context<Field>&) { return 0; }
};

TEST(EntityInput, TextReachesTheEntityUntilItIsReleased) {
  headless::TestApp t;
  Entity<Field> field = t.app().insert_entity(Field{});
  FocusHandle focus = FocusHandle::create();
  auto win = open_tree(t, [weak = field.downgrade(), focus](Window&, Context<TreeView>&) {
    return div().p(px(10)).child(div().id("field").track_focus(focus).size(px(100)).child(
        canvas({}, [weak, focus](const Bounds& b, Window& w, App&) {
          handle_entity_input(w, focus, weak, b);
        }).size_full()));
  });
  win.click("field");
  win.type_text("hé");
  EXPECT_EQ(field.read(t.app()).text, "hé");
  InputHandler* input = win.window().focused_input_handler();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->bounds_for_range({0, 0}), (Bounds{{px(10), px(10)}, {px(100), px(100)}}));
  EXPECT_EQ(input->text_for_range({0, 2}), std::optional<std::string>("hé"));

  field = {};  // the frame's handler outlives the entity: its calls now do nothing
  input->replace_text_in_range(std::nullopt, "x");
  EXPECT_EQ(input->text_for_range({0, 2}), std::nullopt);
  EXPECT_EQ(input->selected_text_range().has_value(), false);
}

}  // namespace

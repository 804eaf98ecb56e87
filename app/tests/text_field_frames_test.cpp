// Captured frames of text fields: a composer with a selection over three rows and a framed
// single-line field composing text, in light and dark; and what a paint puts where.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/src/settings/theme.h"
#include "app/tests/support/text_field_host.h"

using apptest::FieldWindow;

namespace {

TEST(TextFieldFrames, SelectionAndCompositionInLightAndDark) {
  for (auto [appearance, name] : {std::pair{ui::Appearance::Light, "text_field_light.png"},
                                  std::pair{ui::Appearance::Dark, "text_field_dark.png"}}) {
    FieldWindow w({{.id = "composer-field", .multiline = true, .placeholder = "Describe a task"},
                   {.id = "search-field", .placeholder = "Search"},
                   {.id = "empty-field", .placeholder = "Search sessions"}},
                  ui::headless::Rendering::Pixels, appearance);
    w.window().type_text("Fix the flaky upload test in the sync worker, then");
    w.window().keystrokes("shift-enter");
    w.window().type_text("explain what changed");
    w.window().draw();
    w.window().mouse_down(w.at(8));
    w.window().drag_to(w.at(6, 2));
    w.window().mouse_up(w.at(6, 2));

    app::focus_text_field(w.field(1), w.window().window());
    w.window().draw();
    w.window().type_text("naïve ");
    ui::InputHandler* input = w.window().window().focused_input_handler();
    ASSERT_NE(input, nullptr);
    input->replace_and_mark_text_in_range(std::nullopt, "にほん", std::nullopt);
    w.window().draw();
    EXPECT_EQ(app::text_field_text(w.field(1), w.app()), "naïve にほん");

    const std::string path = std::string(QV_TEST_DATA) + "/" + name;
    auto same = ui::headless::match_reference(w.window().capture(), path, 48, 400);
    EXPECT_TRUE(same.has_value()) << name << ": " << same.error();
  }
}

// The recorded paint of a multi-line selection: full-width middle rows, a 4 px block where the
// selection ends at a row's start, and no caret while the field has no focus.
TEST(TextFieldFrames, MultiLineSelectionQuadsAndTheCaretOnlyWhileFocused) {
  FieldWindow w({{.id = "composer-field", .multiline = true}, {.id = "other", .placeholder = "x"}});
  w.window().type_text("abc\n\nxyz\n");
  w.window().keystrokes("ctrl-a");
  w.window().draw();
  const ui::Rgba selection = app::current_theme(w.app()).colors.accent_soft;
  const ui::Rgba caret = app::current_theme(w.app()).colors.accent;
  std::vector<ui::Bounds> quads;
  for (const auto& op : w.window().painted())
    if (op.kind == ui::headless::PaintOp::Quad && op.color == selection) quads.push_back(op.bounds);
  const ui::Point o = w.state().layout.last_bounds->origin;
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(quads[0], (ui::Bounds{o, {ui::px(200), ui::px(20)}}));
  EXPECT_EQ(quads[1], (ui::Bounds{o + ui::Point{{}, ui::px(20)}, {ui::px(200), ui::px(20)}}));
  EXPECT_EQ(quads[3], (ui::Bounds{o + ui::Point{{}, ui::px(60)}, {ui::px(4), ui::px(20)}}));

  auto painted_caret = [&] {
    const auto& ops = w.window().painted();
    return std::any_of(ops.begin(), ops.end(), [&](const ui::headless::PaintOp& op) {
      return op.kind == ui::headless::PaintOp::Quad && op.color == caret;
    });
  };
  w.window().keystrokes("right");
  w.window().draw();
  EXPECT_TRUE(painted_caret());
  app::focus_text_field(w.field(1), w.window().window());
  w.window().draw();
  w.window().window().blur();
  w.window().draw();
  EXPECT_FALSE(painted_caret());
}

}  // namespace

// A rendered answer captured in light and dark: headings, a list, a quote, a table, inline code,
// a highlighted code block and a selection across two rows.
#include "app/tests/support/markdown_window.h"

#include <gtest/gtest.h>

namespace {

using apptest::MarkdownWindow;

// Renders one answer in each appearance, drags a selection over it and compares the captured
// pixels with a stored image for that appearance. The answer mixes block kinds, so a change in how
// one of them is drawn shows up in both images.
constexpr const char* kAnswer =
    "# Reading the parser\n\n"
    "The **tokenizer** splits the input and `parse_line` builds each *record*. See "
    "[the guide](https://example.com/guide).\n\n"
    "## Steps\n\n"
    "1. Read the file\n2. Split it into lines\n\n"
    "> Lines that start with `#` are comments.\n\n"
    "| field | type | note |\n|---|---|---|\n| name | text | required |\n"
    "| size | number | bytes |\n\n"
    "```rust\nfn parse_line(line: &str) -> Option<Record> {\n"
    "    // skip comments\n    if line.starts_with('#') { return None; }\n"
    "    Some(Record::new(line, 42))\n}\n```\n";

class MarkdownFrame : public MarkdownWindow {};

TEST_F(MarkdownFrame, AnAnswerWithASelectionInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    open(ui::headless::Rendering::Pixels, appearance);
    show({text(kAnswer)});
    const auto from = *w().bounds("m1-0-text-2"), to = *w().bounds("m1-0-text-4");
    // The drag starts and ends partway into a row and passes over the one between, 5 px below each
    // top edge.
    const ui::Point start{from.left() + ui::px(40), from.top() + ui::px(5)};
    const ui::Point end{to.left() + ui::px(60), to.top() + ui::px(5)};
    w().mouse_down(start);
    // The move carries the held left button, which makes it a drag.
    w().window().dispatch_mouse(ui::MouseMoveEvent{end, ui::MouseButton::Left, {}});
    w().mouse_up(end);
    // The pointer rests in the corner, so no hover over the text gets into the image.
    w().move_to(ui::Point{ui::px(5), ui::px(5)});
    redraw();
    auto frame = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/markdown_answer_" + suffix + ".png", 48,
        20000);
    EXPECT_TRUE(frame.has_value()) << frame.error();
  }
}

}  // namespace

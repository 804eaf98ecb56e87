// Answers shaped to hurt, drawn in light and dark: quotes nested two thousand deep are drawn
// nested to the kept depth and flat past it, and a paragraph of half a megabyte wraps inside
// the message like a short one.
#include "app/src/markdown/markdown_block.h"
#include "app/tests/support/markdown_window.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using apptest::MarkdownWindow;

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

class MarkdownHostileFrame : public MarkdownWindow {
 protected:
  void each_appearance(const std::string& answer, const std::string& name,
                       const std::function<void()>& check) {
    for (auto [appearance, suffix] :
         {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
      win_.reset();
      open(ui::headless::Rendering::Pixels, appearance);
      show({text(answer)});
      check();
      auto frame = ui::headless::match_reference(
          w().capture(), std::string(QV_TEST_DATA) + "/" + name + "_" + suffix + ".png", 48, 20000);
      EXPECT_TRUE(frame.has_value()) << frame.error();
    }
  }
};

TEST_F(MarkdownHostileFrame, QuotesTwoThousandDeepAreDrawnToTheKeptDepth) {
  std::string answer = "Before the quotes.\n\n";
  for (int level = 1; level <= 24; ++level)
    answer +=
        repeat(">", level) + " level " + std::to_string(level) + "\n" + repeat(">", level) + "\n";
  answer += repeat(">", 2000) + " two thousand deep\n\nAfter the quotes.\n";
  each_appearance(answer, "markdown_deep_quote", [&] {
    const float left = w().bounds("m1-0-text-1")->left().f();
    // Each kept level moves its text by the bar and its padding; the deepest levels share one.
    const float step =
        w().bounds("m1-0-text-3")->left().f() - w().bounds("m1-0-text-2")->left().f();
    EXPECT_NEAR(step, 17, 0.5);
    const auto deepest = *w().bounds("m1-0-text-" + std::to_string(app::kMaxMarkdownNesting + 1));
    EXPECT_NEAR(deepest.left().f() - left, step * float(app::kMaxMarkdownNesting), 0.5);
    EXPECT_EQ(w().bounds("m1-0-text-25")->left(), deepest.left());
    EXPECT_EQ(region_text("m1-0-text-26"), "two thousand deep");
    EXPECT_EQ(region_text("m1-0-text-27"), "After the quotes.");
  });
}

TEST_F(MarkdownHostileFrame, AHalfMegabyteParagraphWrapsInsideTheMessage) {
  const std::string words = repeat("word ", 120000);
  each_appearance("Intro.\n\n" + words + "\n", "markdown_long_paragraph", [&] {
    const auto* paragraph = region("m1-0-text-2");
    ASSERT_NE(paragraph, nullptr);
    const float message_width = w().bounds("message-m1")->size.width.f();
    EXPECT_LE(paragraph->layout->size().width.f(), message_width);
    EXPECT_GT(paragraph->layout->lines().size(), words.size() / 200);
  });
}

}  // namespace

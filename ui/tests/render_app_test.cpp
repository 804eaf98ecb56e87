// An element tree laid out and painted by the application, measured by the text system and
// rasterised by cairo: the paint phase from end to end, compared with a reference picture.
// QV_UPDATE_SCREENSHOTS=1 rewrites the reference.

#include <gtest/gtest.h>

#include "ui/src/scene.h"
#include "ui/src/ui.h"
#include "ui/tests/support/fixture.h"

namespace ui {
namespace {

AnyElement card(const char* title, const char* body) {
  return div()
      .flex()
      .flex_col()
      .gap(px(4))
      .p(px(10))
      .bg(white())
      .rounded(px(8))
      .border_1()
      .border_color(rgb(0xd0d7de))
      .shadow(BoxShadow{rgba(0x00000030), {px(0), px(2)}, px(6), px(0)})
      .child(div().font_bold().text_color(rgb(0x1f2328)).truncate().child(text(title)))
      .child(div().text_sm().text_color(rgb(0x57606a)).child(text(body)));
}

TEST(RenderApp, CardsPaintThroughTheElementTree) {
  headless::TestApp t(headless::Rendering::Pixels);
  auto win = uitest::open_tree(
      t,
      [](Window&, Context<uitest::TreeView>&) -> AnyElement {
        return div()
            .size_full()
            .flex()
            .flex_col()
            .gap(px(10))
            .p(px(12))
            .bg(rgb(0xf6f8fa))
            .font_family("Segoe UI")
            .text_size(px(13))
            .child(card("A card title that is far too long to fit on its row",
                        "Body text wraps onto a second row inside the card's padding."))
            .child(card("Short title", "One line."));
      },
      {px(260), px(190)});
  const Scene& scene = win.platform_window().scene();
  ASSERT_FALSE(scene.primitives().empty());
  CairoImage frame = win.capture(white());
  auto matched =
      headless::match_reference(frame, std::string(QV_TEST_DATA) + "/screens/app_cards.png", 24,
                                size_t(frame.width() * frame.height() / 100));
  EXPECT_TRUE(matched.has_value()) << matched.error();
  size_t texts = 0;
  for (const auto& p : scene.primitives()) texts += std::holds_alternative<scene::Text>(p);
  EXPECT_EQ(texts, 4u);
}

}  // namespace
}  // namespace ui

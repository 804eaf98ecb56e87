// A virtual list of a hundred thousand rows of varying height, rendered headless with the real
// text system, compared with a reference picture and scrolled by the wheel.
// QV_UPDATE_SCREENSHOTS=1 rewrites the reference.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ui/src/ui.h"
#include "ui/tests/support/fixture.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

constexpr size_t kRows = 100'000;

// Row i is 20, 30 or 40 px high (by i % 3), striped, with its number and a marker whose width
// follows i % 7, so a wrong item or a wrong offset shows in the picture.
AnyElement row(size_t i) { return uitest::list_row(i); }

struct RenderList : ::testing::Test {
  headless::TestApp t{headless::Rendering::Pixels};
  ListState state{kRows, ListAlignment::Top, px(0)};
  std::optional<headless::TestWindow> win;
  std::vector<ListScrollEvent> events;

  void SetUp() override {
    state.set_scroll_handler(
        [this](const ListScrollEvent& e, Window&, App&) { events.push_back(e); });
    state.scroll_to({5000, px(0)});
    win = uitest::open_tree(t,
                            [this](Window&, Context<uitest::TreeView>&) -> AnyElement {
                              return div()
                                  .size_full()
                                  .flex()
                                  .flex_col()
                                  .font_family("Segoe UI")
                                  .text_size(px(12))
                                  .child(list(state, [](size_t i, Window&, App&) { return row(i); })
                                             .id("rows")
                                             .size_full());
                            },
                            {px(200), px(200)});
  }
};

TEST_F(RenderList, ScrolledFarDownPaintsTheRowsAtThatPlace) {
  EXPECT_EQ(win->bounds("row-5000")->origin.y, px(0));
  EXPECT_FALSE(win->bounds("row-4999").has_value());
  CairoImage frame = win->capture();
  ASSERT_EQ(frame.width(), 200);
  auto matched =
      headless::match_reference(frame, std::string(QV_TEST_DATA) + "/screens/list_rows.png", 24,
                                size_t(frame.width() * frame.height() / 200));
  EXPECT_TRUE(matched.has_value()) << matched.error();
}

TEST_F(RenderList, TheWheelMovesTheVisibleRange) {
  // From item 5000 (heights 40, 20, 30, 40, 20, 30, 40 …) the 200 px viewport shows 5000–5006.
  EXPECT_EQ(win->bounds("row-5006")->origin.y, px(180));
  EXPECT_FALSE(win->bounds("row-5007").has_value());
  struct Step {
    float wheel;
    ListOffset top;
    size_t start, end;
  };
  const Step steps[] = {
      {-100, {5003, px(10)}, 5003, 5010},  // 100 px down: 40+20+30 passed, 10 into 5003
      {-5, {5003, px(15)}, 5003, 5010},
      {45, {5002, px(0)}, 5002, 5009},  // back up to the start of 5002
  };
  for (const Step& s : steps) {
    events.clear();
    ASSERT_TRUE(win->scroll("rows", point(px(0), px(s.wheel))));
    EXPECT_EQ(state.logical_scroll_top(), s.top) << s.wheel;
    ASSERT_FALSE(events.empty()) << s.wheel;
    EXPECT_EQ(events.back().visible_start, s.start) << s.wheel;
    EXPECT_EQ(events.back().visible_end, s.end) << s.wheel;
    EXPECT_TRUE(events.back().is_scrolled);
    EXPECT_EQ(win->bounds(fmt::format("row-{}", s.start))->origin.y, -s.top.offset_in_item);
  }
}

}  // namespace
}  // namespace ui

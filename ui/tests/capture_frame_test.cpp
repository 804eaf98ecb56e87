// Capturing a headless frame as a picture: its size at the window's scale, the background of
// the appearance, PNG round trips, what the reference comparison reports, and the demo window
// with a composition showing. QV_UPDATE_SCREENSHOTS=1 rewrites the reference.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "ui/examples/list_demo_view.h"
#include "ui/src/icons.h"
#include "ui/src/img.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/tests/support/fixture.h"

namespace ui {
namespace {

AnyElement red_square(Window&, Context<uitest::TreeView>&) {
  return div().size_full().child(div().size(px(10)).bg(rgb(0xff0000)));
}

TEST(CaptureFrame, TheFrameIsRasterisedAtTheWindowScaleOverTheAppearance) {
  struct Case {
    float scale;
    Appearance appearance;
    int width;
    uint32_t corner, background;
  };
  const Case cases[] = {
      {1, Appearance::Light, 40, 0xffff0000, 0xffffffff},
      {2, Appearance::Light, 80, 0xffff0000, 0xffffffff},
      {1, Appearance::Dark, 40, 0xffff0000, 0xff1e1e1e},
  };
  for (const Case& c : cases) {
    headless::TestApp t(headless::Rendering::Pixels);
    t.platform().appearance_ = c.appearance;
    auto win = t.open_window<uitest::TreeView>(
        [](Window&, Context<uitest::TreeView>&) { return uitest::TreeView{red_square}; },
        {px(40), px(20)}, c.scale);
    CairoImage frame = win.capture();
    ASSERT_EQ(frame.width(), c.width) << c.scale;
    EXPECT_EQ(frame.height(), c.width / 2);
    EXPECT_EQ(frame.pixel(1, 1), c.corner);
    EXPECT_EQ(frame.pixel(c.width - 1, c.width / 2 - 1), c.background);
    EXPECT_EQ(win.capture(rgb(0x00ff00)).pixel(c.width - 1, 0), 0xff00ff00u);
  }
}

TEST(CaptureFrame, RecordedFramesHaveNoPictureAndComparisonsSayWhatDiffers) {
  headless::TestApp recorded;
  auto plain = uitest::open_tree(recorded, red_square, {px(40), px(20)});
  EXPECT_EQ(plain.capture().surface(), nullptr);
  EXPECT_EQ(plain.write_png("/nonexistent/x.png").error(), "no frame was captured");
  EXPECT_FALSE(plain.painted().empty());

  // These comparisons are against a picture of the test's own, never rewritten.
  const char* update = std::getenv("QV_UPDATE_SCREENSHOTS");
  std::optional<std::string> saved = update ? std::optional<std::string>(update) : std::nullopt;
  unsetenv("QV_UPDATE_SCREENSHOTS");
  headless::TestApp t(headless::Rendering::Pixels);
  auto win = uitest::open_tree(t, red_square, {px(40), px(20)});
  // Named for this process: the frame kept on a mismatch takes the reference's name, in the
  // folder every copy of the test shares.
  const std::string own = "frame-" + std::to_string(getpid());
  auto dir = std::filesystem::temp_directory_path() / ("ui-capture-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / (own + ".png")).string();
  ASSERT_TRUE(win.write_png(path).has_value());
  auto same = headless::match_reference(win.capture(), path);
  EXPECT_TRUE(same.has_value()) << same.error();
  auto other = headless::match_reference(win.capture(rgb(0x000000)), path);
  ASSERT_FALSE(other.has_value());
  // The frame that did not match is kept for a person to look at.
  const std::string kept =
      (std::filesystem::temp_directory_path() / ("mismatch-" + own + ".png")).string();
  EXPECT_EQ(other.error(), "700 pixels differ, by up to 255; the frame is in " + kept);
  EXPECT_TRUE(std::filesystem::exists(kept));
  std::filesystem::remove(kept);
  auto bigger = uitest::open_tree(t, red_square, {px(50), px(20)});
  EXPECT_EQ(headless::match_reference(bigger.capture(), path).error(),
            "the frame is 50x20, the reference 40x20");
  std::filesystem::remove_all(dir);
  if (saved) setenv("QV_UPDATE_SCREENSHOTS", saved->c_str(), 1);
}

// Copies of a test writing the same frame file at once, as copies of one test binary do side by
// side: each writes it whole, and none fails for another's file on its way.
TEST(CaptureFrame, WritersOfOneFileAtOnceEachWriteItWhole) {
  headless::TestApp t(headless::Rendering::Pixels);
  auto win = uitest::open_tree(t, red_square, {px(40), px(20)});
  auto dir = std::filesystem::temp_directory_path() / ("ui-writers-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "frame.png").string();
  constexpr int kWriters = 4, kWrites = 25;
  std::vector<CairoImage> frames;
  for (int i = 0; i < kWriters; ++i) frames.push_back(win.capture());
  std::atomic<int> failed = 0;
  {
    std::vector<std::jthread> writers;
    for (const CairoImage& frame : frames)
      writers.emplace_back([&] {
        for (int i = 0; i < kWrites; ++i)
          if (!frame.write_png(path)) ++failed;
      });
  }
  EXPECT_EQ(failed, 0);
  auto same = headless::match_reference(win.capture(), path, 0, 0);
  EXPECT_TRUE(same.has_value()) << same.error();
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u) << "no writer's unfinished file is left";
  std::filesystem::remove_all(dir);
}

TEST(CaptureFrame, PicturesAndTintedIconsPaintTheirBoxes) {
  headless::TestApp t(headless::Rendering::Pixels);
  Picture red{2, 2, {PictureFrame{std::vector<uint8_t>(16, 0), 0}}};
  for (size_t i = 0; i < 16; i += 4) red.frames[0].bgra[i + 2] = red.frames[0].bgra[i + 3] = 0xff;
  ImageId picture = ImageStore::shared().add(red);
  IconSet::shared().add(
      "test-square",
      std::string_view(
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)"));
  auto win =
      uitest::open_tree(t,
                        [picture](Window&, Context<uitest::TreeView>&) -> AnyElement {
                          return div()
                              .size_full()
                              .flex()
                              .text_color(rgb(0x0000ff))
                              .child(img(picture).size(px(20)))
                              .child(svg("test-square").size(px(20)))
                              .child(svg("test-square").size(px(20)).text_color(rgb(0x00ff00)));
                        },
                        {px(60), px(20)});
  CairoImage frame = win.capture();
  EXPECT_EQ(frame.pixel(10, 10), 0xffff0000u);  // the 2x2 picture stretched over 20x20
  EXPECT_EQ(frame.pixel(30, 10), 0xff0000ffu);  // tinted with the inherited colour
  EXPECT_EQ(frame.pixel(50, 10), 0xff00ff00u);  // with its own
  ImageStore::shared().drop(picture);
}

TEST(CaptureFrame, TheDemoShowsTypedTextAComposingWordAndTheList) {
  headless::TestApp t(headless::Rendering::Pixels);
  WindowHandle h = demo::open_list_demo(t.app(), {px(240), px(220)});
  headless::TestWindow win(t, h);
  win.draw();
  win.type_text("héllo ");
  win.window().focused_input_handler()->replace_and_mark_text_in_range(std::nullopt, "wörld",
                                                                       std::nullopt);
  ListState rows = root_view<demo::ListDemo>(win.window())->read(t.app()).rows;
  rows.scroll_to({5000, px(0)});
  win.window().refresh();
  win.draw();
  CairoImage frame = win.capture();
  auto matched =
      headless::match_reference(frame, std::string(QV_TEST_DATA) + "/screens/list_demo.png", 24,
                                size_t(frame.width() * frame.height() / 200));
  EXPECT_TRUE(matched.has_value()) << matched.error();
}

}  // namespace
}  // namespace ui

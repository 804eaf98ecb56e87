// Pictures a read returned, in the window on the headless backend: each is decoded off the UI
// thread and drawn in its step once the result arrives; one that cannot be read keeps its
// placeholder box. One frame with a picture is captured in light and dark.
#include "app/src/core/media_view_state.h"
#include "app/src/core/picture_cache.h"
#include "app/src/model/step_lookups.h"
#include "app/src/model/transcript.h"
#include "app/tests/support/steps_support.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace {

// An 8 by 6 red PNG.
constexpr std::string_view kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAGCAYAAAD+Bd/"
    "7AAAAEklEQVR4nGO4o6HxHx9mGAoKADd2aBHB2oqPAAAAAElFTkSuQmCC";
// Bytes that claim to be a PNG and are not one.
constexpr std::string_view kBroken = "bm90IGEgcGljdHVyZQ==";

class WindowReadPictures : public ::testing::Test {
 protected:
  // One assistant message with one read that returned `pictures` (base64 PNG bytes), its step
  // and group shown open.
  void show(const std::vector<std::string_view>& pictures,
            ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
            ui::Appearance appearance = ui::Appearance::Light) {
    win_.emplace(home_.path(), rendering, appearance);
    std::string attachments;
    for (std::string_view bytes : pictures)
      attachments += fmt::format(R"({}{{"mime":"image/png","url":"data:image/png;base64,{}"}})",
                                 attachments.empty() ? "" : ",", bytes);
    auto part = app::part_from_json(steps_test::json_of(fmt::format(
        R"({{"type":"tool","tool":"read","state":{{"status":"completed",
            "input":{{"filePath":"/p/dot.png"}},"output":"Image read successfully",
            "attachments":[{}]}}}})",
        attachments)));
    ASSERT_TRUE(part.has_value());
    app::TranscriptMessage m;
    m.id = "msg_a";
    m.role = "assistant";
    m.parts.push_back(std::move(*part));
    m.part_ids.push_back("prt_0");
    win_->root().view.expanded_steps[app::step_key(m.id, 0)] = true;
    win_->root().view.expanded_steps["msg_a:g0"] = true;
    win_->root().model.transcript = {std::move(m)};
    draw();
    // The first frame asks for the pictures; the loop then delivers every decoding.
    ASSERT_TRUE(win_->pump_until([&] {
      const app::PictureCache& cache = *win_->root().view.pictures;
      return cache.pending.empty() && cache.decoded.size() + cache.failed.size() >= pictures.size();
    }));
    draw();
  }
  void draw() {
    win_->window().window().refresh();
    win_->draw();
  }
  // The images painted inside the element `id`.
  std::size_t images_in(const std::string& id) {
    const auto box = win_->window().bounds(id);
    EXPECT_TRUE(box.has_value()) << id;
    if (!box) return 0;
    const auto& ops = win_->window().painted();
    return std::size_t(std::ranges::count_if(ops, [&](const ui::headless::PaintOp& op) {
      return op.kind == ui::headless::PaintOp::Image && box->contains(op.bounds.origin);
    }));
  }

  qvtest::TempDir home_;
  std::optional<apptest::WindowApp> win_;
};

TEST_F(WindowReadPictures, ADecodedPictureIsDrawnAndABrokenOneKeepsItsPlaceholder) {
  show({kPng, kBroken});
  EXPECT_EQ(images_in("picture-msg_a:0-0"), 1u);
  EXPECT_EQ(images_in("picture-msg_a:0-1"), 0u) << "a picture that cannot be read stays a box";
  // Each picture is decoded once, and a later frame asks for none again.
  const app::PictureCache& cache = *win_->root().view.pictures;
  EXPECT_EQ(cache.decoded.size(), 1u);
  EXPECT_EQ(cache.failed.size(), 1u);
  draw();
  EXPECT_TRUE(cache.pending.empty());
  EXPECT_EQ(cache.decoded.size(), 1u);
}

TEST_F(WindowReadPictures, AClickOnAReadPictureOpensItInTheLightboxAtFit) {
  show({kPng});
  ASSERT_TRUE(win_->window().click("picture-msg_a:0-0"));
  const auto& lightbox = win_->root().view.media->lightbox;
  ASSERT_TRUE(lightbox.has_value());
  EXPECT_EQ(lightbox->name, "dot.png");
  EXPECT_EQ(lightbox->natural_size, (app::PixelSize{8, 6}));
  EXPECT_EQ(lightbox->zoom, 0);
  draw();
  EXPECT_TRUE(win_->window().bounds("lightbox-image"));
  ASSERT_TRUE(win_->window().click("lightbox-close"));
  EXPECT_FALSE(lightbox.has_value());
}

TEST_F(WindowReadPictures, CapturedReadPictureInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    show({kPng}, ui::headless::Rendering::Pixels, appearance);
    win_->window().move_to(ui::Point{ui::px(5), ui::px(5)});
    win_->draw();
    auto frame = ui::headless::match_reference(
        win_->window().capture(),
        std::string(QV_TEST_DATA) + "/steps_read_picture_" + suffix + ".png", 48, 20000);
    EXPECT_TRUE(frame.has_value()) << frame.error();
  }
}

}  // namespace

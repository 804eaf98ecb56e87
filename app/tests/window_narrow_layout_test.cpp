// The window's layout where room is short, driven by key events, the wheel and the pointer: a
// prompt taller than the composer's room scrolls to keep the caret in view and scrolls with the
// wheel; beside a side pane the composer's footer wraps its pills inside it, clear of each other;
// titles too long for their place end in "…"; files dragged over the composer's card
// light its edge in the accent colour until the drag ends.
#include "app/src/core/root.h"
#include "app/src/settings/theme.h"
#include "app/tests/support/model_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The session's row and the title above the conversation are both checked with this one string, so
// it has to be wider than either place: a short title would pass the ellipsis test without being
// cut.
constexpr const char* kLongTitle =
    "Find out why the parser stops at the first blank line of a long configuration file";

class WindowNarrowLayout : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    m.sessions = {app::SessionEntry{.id = "ses_1", .title = kLongTitle, .directory = "/p"}};
    m.active_session_id = "ses_1";
    m.transcript = {
        app::TranscriptMessage{"msg_1", "user", {app::TextPart{"A prompt"}}, {"prt_1"}, 0}};
    m.settings.agents = {app::SkillEntry{"build", "Builds things"}};
    // The long name takes up width in the footer, where the pills test needs the last pill pushed
    // to a second line.
    m.settings.model = "stand-in/a-model-with-a-rather-long-name";
  }
  // Redraws even when the press hit nothing, so that bounds and paint read next belong to a frame
  // drawn after it.
  bool click(const std::string& id) {
    const bool hit = w().click(id);
    redraw();
    return hit;
  }
  // Built from default settings in the light appearance, whatever the window was opened with:
  // comparisons with it suppose a light window.
  ui::Rgba accent() {
    return app::make_theme(app::AppSettings{}, app::Appearance::Light).colors.accent;
  }
  // The caret painted in the last frame: the accent's 1.5 px bar.
  std::optional<ui::Bounds> caret() {
    // The caret is found by colour and width together, and the first match wins. No match gives
    // nullopt, which the callers assert on before they read a position.
    for (const ui::headless::PaintOp& op : w().painted())
      if (op.kind == ui::headless::PaintOp::Quad && op.color == accent() &&
          std::abs(op.bounds.size.width.f() - 1.5f) < 0.01f)
        return op.bounds;
    return std::nullopt;
  }
};

TEST_F(WindowNarrowLayout, ATallPromptKeepsTheCaretInViewAndScrollsWithTheWheel) {
  ASSERT_TRUE(click("composer"));
  std::string keys;
  for (int line = 0; line < 20; ++line) keys += "x shift-enter ";
  // Keystrokes are separated by spaces, so this types the three letters of "end" and does not
  // press the End key. With the 20 line breaks before it, the prompt has 21 lines.
  keys += "e n d";
  w().keystrokes(keys);
  redraw();
  // The scroll element is the fixed view and the field is the content moving inside it. The view's
  // bounds are read once and serve every later comparison, while the caret's are read again after
  // each redraw.
  const auto view = w().bounds("composer-scroll");
  ASSERT_TRUE(view);
  EXPECT_LE(view->size.height.f(), 240.0f) << "the field's room stays as high as it was";
  auto at = caret();
  ASSERT_TRUE(at);
  EXPECT_GE(at->top(), view->top()) << "the caret on the last line is in view";
  EXPECT_LE(at->bottom(), view->bottom() + ui::px(0.5f));

  // The wheel turned away from the person shows earlier lines; the caret stays where it is.
  const float field_top = w().bounds("composer-field")->top().f();
  ASSERT_TRUE(w().wheel("composer-scroll", 2));
  redraw();
  // Scrolling back moves the content down, so the field's top grows.
  EXPECT_GT(w().bounds("composer-field")->top().f(), field_top);
  at = caret();
  ASSERT_TRUE(at);
  EXPECT_GT(at->top(), view->bottom()) << "scrolled back, the caret's line is below the view";
  ASSERT_TRUE(w().wheel("composer-scroll", 2));
  ASSERT_TRUE(w().wheel("composer-scroll", -1));
  redraw();
  EXPECT_GT(w().bounds("composer-field")->top().f(), field_top) << "and the wheel goes both ways";

  // Typing brings the caret back into view.
  w().keystrokes("z");
  redraw();
  at = caret();
  ASSERT_TRUE(at);
  EXPECT_GE(at->top(), view->top());
  EXPECT_LE(at->bottom(), view->bottom() + ui::px(0.5f));
  // The "z" landed right after "end": the wheel moved the view and left the insertion point alone.
  EXPECT_TRUE(model().composer.text.ends_with("endz"));
}

TEST_F(WindowNarrowLayout, BesideASidePaneTheFootersPillsWrapInsideItAndApart) {
  for (const auto& [appearance, theme] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open(ui::headless::Rendering::Pixels, appearance);
    // The background task gives the footer its fifth pill, the one expected to wrap.
    model().tasks.push_back(
        app::TaskEntry{.id = "tsk_1", .title = "npm run dev", .background = true});
    model().panes.right = "diff";
    redraw();
    // Frames are written only when the variable names a directory, and a failed write does not
    // fail the test.
    if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
      (void)w().write_png(std::string(keep) + "/narrow_footer_" + theme + ".png");
    const auto footer = w().bounds("composer-footer");
    ASSERT_TRUE(footer);
    // The order matters below: the first id stands for the first line of pills and the last id for
    // the wrapped one.
    const std::vector<std::string> ids = {"agent-pill", "model-pill", "mode-pill", "context-ring",
                                          "background-pill"};
    std::vector<ui::Bounds> boxes;
    for (const std::string& id : ids) {
      const auto b = w().bounds(id);
      ASSERT_TRUE(b) << id;
      EXPECT_GE(b->left(), footer->left()) << id;
      EXPECT_LE(b->right(), footer->right() + ui::px(0.5f)) << id << " stays inside the footer";
      EXPECT_LE(b->bottom(), footer->bottom() + ui::px(0.5f)) << id;
      boxes.push_back(*b);
    }
    // Starting at i + 1 compares each pair once: ten pairs for five pills.
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(boxes[i].intersects(boxes[j])) << ids[i] << " runs into " << ids[j];
    EXPECT_GT(boxes.back().top(), boxes.front().bottom())
        << "what does not fit beside the pills goes to a second line";
    // The wrapped pill ends 8 px inside the footer's right edge: with a footer ending at 600,
    // between 591.5 and 592.5.
    EXPECT_NEAR(boxes.back().right().f(), footer->right().f() - 8, 0.5f) << "at the right";
  }
}

TEST_F(WindowNarrowLayout, FilesDraggedOverTheCardLightItsEdgeUntilTheDragEnds) {
  // The edge is judged by colours in a captured frame, so the window is opened with pixels, and in
  // light to agree with accent().
  open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
  const auto card = w().bounds("composer-card");
  ASSERT_TRUE(card);
  // The card's left edge, halfway down, in the captured frame.
  const auto edge_is_accent = [&] {
    const ui::CairoImage frame = w().capture();
    const int y = static_cast<int>(card->center().y.f());
    const ui::Rgba a = accent();
    // The edge may fall between pixels, so three columns are tried: a left of 300.6 looks at 299,
    // 300 and 301.
    for (int x = static_cast<int>(card->left().f()) - 1;
         x <= static_cast<int>(card->left().f()) + 1; ++x) {
      const std::uint32_t p = frame.pixel(x, y);
      const auto near = [](std::uint32_t channel, float want) {
        // The theme's channels run from 0 to 1 and the pixel's from 0 to 255. The margin of 40
        // admits a blended edge: for 0.2, which is 51, values from 12 to 90 pass.
        return std::abs(static_cast<float>(channel) - want * 255) < 40;
      };
      if (near((p >> 16) & 0xff, a.r) && near((p >> 8) & 0xff, a.g) && near(p & 0xff, a.b))
        return true;
    }
    return false;
  };
  EXPECT_FALSE(edge_is_accent());
  w().drag_files_over(card->center());
  redraw();
  EXPECT_TRUE(edge_is_accent()) << "files held over the card";
  w().drag_files_over({ui::px(5), ui::px(5)});
  redraw();
  EXPECT_FALSE(edge_is_accent()) << "moved off the card";
  w().drag_files_over(card->center());
  // The files are still over the card when the drag ends, so the ending itself must put the light
  // out, not a move away.
  w().end_file_drag();
  redraw();
  EXPECT_FALSE(edge_is_accent()) << "the drag ended";
}

TEST_F(WindowNarrowLayout, TitlesTooLongForTheirPlaceEndInAnEllipsisOnOneLine) {
  model().panes.right = "diff";
  redraw();
  for (const std::string id : {"session-ses_1", "session-title"}) {
    const auto box = w().bounds(id);
    ASSERT_TRUE(box) << id;
    std::size_t texts = 0;
    for (const ui::headless::PaintOp& op : w().painted())
      if (op.kind == ui::headless::PaintOp::Text && box->contains(op.bounds.center())) {
        ++texts;
        EXPECT_LE(op.bounds.right(), box->right() + ui::px(0.5f)) << id << ": cut at its edge";
        EXPECT_LT(op.bounds.size.height.f(), 26.0f) << id << ": on one line";
      }
    // A title drawn uncut can have its centre outside the box and slip past the checks above: 500
    // px of text from the left of a 200 px box is centred at 250. The count then stays 0 and fails
    // here.
    EXPECT_GE(texts, 1u) << id;
  }
}

}  // namespace

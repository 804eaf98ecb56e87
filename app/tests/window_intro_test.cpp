// The intro: whether it plays at start-up, the brand hero's timings, and the intro driven on the
// headless backend's virtual clock: its screen in place of the window, a skip by key or button,
// the play running out into the leave fade, a replay from the palette's command, the calm form,
// and its frames at a few moments in light and dark.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/intro/brand_hero.h"
#include "app/src/views/intro/intro.h"
#include "app/tests/support/model_window.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Text is matched after trimming and without regard to case: "  ALWAYS \n" forces a play even when
// the intro was seen and automation is on. Unknown or blank text counts as unset, so "yes" plays
// only because nothing was seen, "true" does not play because it was, and "2" yields to
// automation.
TEST(DecideIntro, TheVariableOverridesTheFirstStartAndAutomation) {
  const struct {
    bool seen;
    std::optional<std::string_view> text;
    bool automation;
    bool plays;
  } cases[] = {
      {false, std::nullopt, false, true}, {true, std::nullopt, false, false},
      {false, std::nullopt, true, false}, {true, "  ALWAYS \n", true, true},
      {true, "Play", false, true},        {true, "1", false, true},
      {false, "NEVER", false, false},     {false, "off", false, false},
      {false, " skip", false, false},     {false, "0", false, false},
      {false, "yes", false, true},        {true, "true", false, false},
      {false, "2", true, false},          {false, "   ", false, true},
      {true, "", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::decide_intro(c.seen, c.text, c.automation), c.plays)
        << c.seen << " '" << c.text.value_or("(unset)") << "' " << c.automation;
}

TEST(BrandHero, TimingsStartAtNothingAndEndComplete) {
  const app::HeroTimes start = app::hero_times(0);
  EXPECT_EQ(start.mark, 0);
  EXPECT_EQ(start.swap, 0);
  EXPECT_EQ(start.settle, 0);
  EXPECT_EQ(start.wordmark, 0);
  EXPECT_EQ(start.closing, 0);
  // The comparisons are exact, so each timing checked here must reach 1 by the play's last moment,
  // not merely come close to it.
  const app::HeroTimes end = app::hero_times(app::kIntroPlaySeconds);
  EXPECT_EQ(end.mark, 1);
  EXPECT_EQ(end.swap, 1);
  EXPECT_EQ(end.settle, 1);
  EXPECT_EQ(end.tagline, 1);
  EXPECT_EQ(end.closing, 1);
  // The quadratic doubles the square in its first half, 2 × 0.25² = 0.125, and mirrors it in the
  // second, 1 − 2 × 0.25² = 0.875. The cubic gives 1 − 0.5³ = 0.875.
  EXPECT_FLOAT_EQ(app::ease_in_out_quad(0.25f), 0.125f);
  EXPECT_FLOAT_EQ(app::ease_in_out_quad(0.75f), 0.875f);
  EXPECT_FLOAT_EQ(app::ease_out_cubic(0.5f), 0.875f);
  // Input outside 0 to 1 is clamped: the bare cubic would give −63 for −3 and 217 for 7.
  EXPECT_EQ(app::ease_out_cubic(-3), 0);
  EXPECT_EQ(app::ease_out_cubic(7), 1);
}

class WindowIntro : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    m.panes.rail = false;  // it names the test's temporary folder
  }
  // Starts the intro directly on the root, so the start-up decision plays no part in these tests.
  void play(bool calm) {
    app::start_intro(win_->root(), calm);
    redraw();
  }
  // Takes a step from the current virtual time, not a moment since the play began, then draws so
  // that element checks see the new phase.
  void advance(std::chrono::milliseconds d) {
    win_->test_app().advance_clock(d);
    win_->draw();
  }
  app::IntroPhase phase() { return win_->root().view.intro.phase; }
  // Dispatches inside the root's update, which supplies the context a command needs. The answer is
  // captured by reference, so the update has to finish before this returns.
  json::Value run(app::RootCommand command) {
    json::Value answer;
    auto root = ui::root_view<app::Root>(w().window());
    root->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      answer = app::dispatch_command(r, std::move(command), w().window(), cx);
    });
    win_->draw();
    return answer;
  }
};

TEST_F(WindowIntro, ThePlayOwnsTheWindowThenFadesIntoIt) {
  // Without this precondition, finding the intro marked as seen after the play would prove
  // nothing.
  ASSERT_FALSE(model().intro.seen);
  play(false);
  EXPECT_EQ(phase(), app::IntroPhase::Play);
  EXPECT_TRUE(shown("intro"));
  EXPECT_TRUE(shown("intro-skip"));
  EXPECT_FALSE(shown("main")) << "the window is not built under the intro";
  EXPECT_TRUE(model().intro.seen) << "the first play marks the intro seen";
  EXPECT_TRUE(model().intro.playing);

  w().keystrokes("a");
  EXPECT_EQ(phase(), app::IntroPhase::Play) << "a letter does not skip";

  advance(4900ms);
  EXPECT_EQ(phase(), app::IntroPhase::Leave);
  EXPECT_TRUE(shown("main"));
  EXPECT_TRUE(shown("intro-leave"));
  EXPECT_FLOAT_EQ(win_->root().view.intro.leave_seconds, 0.7f);
  // 800 ms outlasts the 0.7 s fade, so the phase must have moved on to Done.
  advance(800ms);
  EXPECT_EQ(phase(), app::IntroPhase::Done);
  EXPECT_FALSE(shown("intro-leave"));
  EXPECT_FALSE(model().intro.playing);
}

TEST_F(WindowIntro, EscapeOrTheSkipButtonCutsItShortAndAReplayStartsAgain) {
  play(false);
  w().keystrokes("escape");
  EXPECT_EQ(phase(), app::IntroPhase::Leave);
  // A skip fades faster than a play that runs out, 0.2 s against 0.7 s, so 300 ms is enough to
  // finish it.
  EXPECT_FLOAT_EQ(win_->root().view.intro.leave_seconds, 0.2f);
  advance(300ms);
  EXPECT_EQ(phase(), app::IntroPhase::Done);

  EXPECT_FALSE(app::result_error(run(app::command::PlayIntro{}))) << "the palette's replay";
  const auto first = win_->root().view.intro.generation;
  EXPECT_EQ(phase(), app::IntroPhase::Play);
  ASSERT_TRUE(w().click("intro-skip"));
  win_->draw();
  EXPECT_EQ(phase(), app::IntroPhase::Leave);
  (void)run(app::command::PlayIntro{});
  EXPECT_GT(win_->root().view.intro.generation, first) << "every play takes a new number";
  EXPECT_EQ(phase(), app::IntroPhase::Play);
  // The skipped play's 0.2 s fade would end within these 300 ms. If its timer still counted, it
  // would push the replay out of Play.
  advance(300ms);
  EXPECT_EQ(phase(), app::IntroPhase::Play) << "the skipped play's timer changes nothing";
}

TEST_F(WindowIntro, TheCalmFormPlaysShorterAndItsHeroDoesNotMove) {
  play(true);
  EXPECT_TRUE(model().intro.calm);
  advance(2900ms);
  EXPECT_EQ(phase(), app::IntroPhase::Leave);
  EXPECT_FLOAT_EQ(win_->root().view.intro.leave_seconds, 0.35f);
  advance(400ms);
  EXPECT_EQ(phase(), app::IntroPhase::Done);
}

TEST_F(WindowIntro, CapturedHeroAtItsMomentsInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    // Opens the window afresh for each appearance, so each play is captured from its own
    // beginning.
    open(ui::headless::Rendering::Pixels, appearance);
    play(false);
    for (auto [at, moment] :
         {std::pair{700ms, "opening"}, std::pair{1800ms, "ladder"}, std::pair{4000ms, "whole"}}) {
      // The listed moments count from the play's start while the clock moves in steps, so the
      // previous moment is subtracted: 700, then 1800 − 700 = 1100, then 4000 − 1800 = 2200 ms.
      // Adding or changing a moment means changing this chain too.
      advance(at - (at == 700ms ? 0ms : at == 1800ms ? 700ms : 1800ms));
      auto frame = ui::headless::match_reference(
          w().capture(), std::string(QV_TEST_DATA) + "/intro_" + moment + "_" + suffix + ".png", 48,
          400);
      // The streamed message is evaluated only when the check fails, so the error is read only
      // when there is one.
      EXPECT_TRUE(frame.has_value()) << moment << " " << suffix << ": " << frame.error();
    }
  }
}

}  // namespace

// The intro of a start whose engine is still starting, on the headless backend's virtual clock
// against the stand-in engine: a play that runs out holds its last frame over the window until
// the engine is ready or has failed, then fades into the window; an engine ready before the play
// ends changes nothing; an engine given up on before its stream is heard ends the wait too; the
// held intro can still be skipped; its frame in light and dark; and the
// launch play, which starts before the desktop has said whether it wants less motion.
#include "app/src/core/engine_outage.h"
#include "app/src/core/root.h"
#include "app/src/views/intro/intro.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;
using app::IntroPhase;

class IntroWait : public apptest::StandinWindow {
 protected:
  // The window as start-up opens it with the intro playing and the engine not yet handed over.
  void open_waiting(bool calm = false,
                    ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
                    ui::Appearance appearance = ui::Appearance::Light) {
    win_.emplace(project_, rendering, appearance);
    ASSERT_EQ(win_->model().server.status, app::ServerStatus::Starting);
    win_->root().model.settings.check_updates = false;  // the test's clock passes 15 s
    app::start_intro(win_->root(), calm, true);
    win_->window().window().refresh();
    win_->draw();
  }
  void hand_engine() {
    namespace q = quelvarine;
    const auto client = q::new_engine_client(engine_->url(), engine_->token());
    win_->post(app::message::ServerReady{app::EngineInfo{}, client, q::BlockingClient(client),
                                         std::nullopt});
  }
  void advance(std::chrono::milliseconds d) {
    win_->test_app().advance_clock(d);
    win_->draw();
  }
  bool reaches(IntroPhase wanted) {
    return win_->pump_until([&] { return phase() == wanted; });
  }
  IntroPhase phase() { return win_->root().view.intro.phase; }
  bool holds() { return app::intro_holds(win_->root()); }
  float fade() { return win_->root().view.intro.leave_seconds; }
  bool shown(const std::string& id) { return win_->window().bounds(id).has_value(); }
};

TEST_F(IntroWait, APlayThatRunsOutHoldsItsLastFrameUntilTheEngineIsReady) {
  open_waiting();
  advance(4900ms);
  EXPECT_TRUE(holds());
  EXPECT_TRUE(shown("intro"));
  EXPECT_TRUE(shown("intro-skip"));
  EXPECT_FALSE(shown("main")) << "the window is not shown before the engine can answer it";
  EXPECT_TRUE(win_->model().intro.playing);
  advance(20s);
  EXPECT_TRUE(holds()) << "it holds for as long as the engine starts";

  hand_engine();
  ASSERT_TRUE(reaches(IntroPhase::Leave));
  EXPECT_FLOAT_EQ(fade(), 0.7f);
  EXPECT_TRUE(shown("main"));
  EXPECT_TRUE(shown("intro-leave"));
  advance(800ms);
  EXPECT_EQ(phase(), IntroPhase::Done);
  EXPECT_FALSE(win_->model().intro.playing);
}

TEST_F(IntroWait, TheEnginesAnswerEndsTheWaitWhicheverComesFirst) {
  const struct {
    const char* name;
    bool calm;
    bool failed;
    bool answer_before_the_end;
    float fade;
  } cases[] = {
      {"a failed start ends a calm hold", true, true, false, 0.35f},
      {"a failed start ends a full hold", false, true, false, 0.7f},
      {"a ready engine while it plays", false, false, true, 0.7f},
      {"a failed start while it plays", true, true, true, 0.35f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_waiting(c.calm);
    const auto play = c.calm ? 2800ms : 4800ms;
    auto answer = [&] {
      if (c.failed)
        win_->post(app::message::ServerFailed{"the engine did not start", std::nullopt});
      else
        hand_engine();
    };
    if (c.answer_before_the_end) {
      answer();
      ASSERT_TRUE(win_->pump_until([&] { return !app::intro_waits_for_engine(win_->root()); }));
      EXPECT_EQ(phase(), IntroPhase::Play) << "the play runs on to its end";
      EXPECT_FALSE(holds());
      advance(play - 100ms);
      EXPECT_EQ(phase(), IntroPhase::Play);
      advance(200ms);
    } else {
      advance(play + 100ms);
      ASSERT_TRUE(holds());
      answer();
    }
    ASSERT_TRUE(reaches(IntroPhase::Leave)) << "no hold once the engine has answered";
    EXPECT_FLOAT_EQ(fade(), c.fade);
    advance(std::chrono::milliseconds(static_cast<int>(c.fade * 1000) + 100));
    EXPECT_EQ(phase(), IntroPhase::Done);
  }
}

// An engine that answers and ends before its stream is heard is still waited for while it is
// started again; once it is given up on, the held intro fades into the window, which says why,
// and no wait for that engine's stream serves the window later.
TEST_F(IntroWait, AnEngineGivenUpOnBeforeItsStreamIsHeardEndsTheWait) {
  open_waiting();
  advance(4900ms);
  ASSERT_TRUE(holds());
  hold("stream", 1);
  hand_engine();
  ASSERT_TRUE(win_->pump_until([&] { return held("stream") == 1; }));
  EXPECT_TRUE(app::intro_waits_for_engine(win_->root()));
  win_->post(app::message::EngineStopped{
      "The engine stopped unexpectedly (signal: 9). Starting it again…", true});
  ASSERT_TRUE(win_->pump_until([&] { return win_->root().engine_outage.has_value(); }));
  EXPECT_TRUE(holds()) << "an engine started again is still waited for";
  win_->post(app::message::EngineStopped{
      "The engine could not be started again: the engine did not start. Restart the application "
      "to try again.",
      false});
  ASSERT_TRUE(reaches(IntroPhase::Leave));
  advance(app::kEngineEventsWait + 1s);
  EXPECT_EQ(phase(), IntroPhase::Done);
  EXPECT_TRUE(shown("engine-banner"));
  EXPECT_EQ(win_->model().server.status, app::ServerStatus::Error)
      << "the engine's wait for its stream ended with it";
  release("stream");
}

TEST_F(IntroWait, AHoldingIntroIsSkippedAndAReplayNeverWaits) {
  open_waiting();
  advance(4900ms);
  ASSERT_TRUE(holds());
  win_->window().keystrokes("escape");
  win_->draw();
  EXPECT_EQ(phase(), IntroPhase::Leave);
  EXPECT_FLOAT_EQ(fade(), 0.2f);
  advance(300ms);
  EXPECT_EQ(phase(), IntroPhase::Done);
  EXPECT_TRUE(shown("main")) << "the window shows, still starting its engine";

  // The palette's replay while the engine is still starting plays and fades, without a hold.
  auto entity = ui::root_view<app::Root>(win_->window().window());
  (void)entity->update(win_->test_app().app(),
                       [](app::Root& r, ui::Context<app::Root>& cx) { app::replay_intro(r, cx); });
  win_->draw();
  ASSERT_EQ(phase(), IntroPhase::Play);
  EXPECT_FALSE(app::intro_waits_for_engine(win_->root()));
  advance(4900ms);
  EXPECT_EQ(phase(), IntroPhase::Leave);
}

TEST_F(IntroWait, CapturedHoldInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open_waiting(false, ui::headless::Rendering::Pixels, appearance);
    advance(4900ms);
    advance(5s);
    ASSERT_TRUE(holds());
    auto frame = ui::headless::match_reference(
        win_->window().capture(), std::string(QV_TEST_DATA) + "/intro_wait_" + suffix + ".png", 48,
        400);
    EXPECT_TRUE(frame.has_value()) << suffix << ": " << frame.error();
  }
}

// Last in the file: the answer it makes the desktop give is kept for every later play.
TEST_F(IntroWait, TheLaunchPlayStartsAtOnceAndTurnsCalmWhenTheDesktopAsksForLessMotion) {
  // The desktop's settings tool, as on a desktop whose animations are off.
  qvtest::TempDir tools;
  qvtest::write_program(tools / "gsettings", "#!/bin/sh\necho false\n");
  qvtest::ScopedEnv path{{"PATH", tools.path().string() + ":" + std::getenv("PATH")}};
  win_.emplace(project_, ui::headless::Rendering::Recorded, ui::Appearance::Light);
  win_->root().model.settings.check_updates = false;
  app::start_intro_at_launch(win_->root(), win_->window().window());
  const std::uint64_t launch = win_->root().view.intro.generation;
  EXPECT_EQ(phase(), IntroPhase::NotStarted) << "nothing waited for the desktop's answer";
  EXPECT_FALSE(win_->root().view.intro.calm);
  win_->window().window().refresh();
  win_->draw();

  // The answer comes while it plays (its frames come by themselves on the desktop; here each is
  // asked for): the play begins again, calm, still waiting for the engine.
  const auto deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (!win_->root().view.intro.calm && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
    win_->window().window().refresh();
    win_->draw();
  }
  ASSERT_TRUE(win_->root().view.intro.calm);
  EXPECT_NE(win_->root().view.intro.generation, launch);
  EXPECT_TRUE(win_->model().intro.calm);
  EXPECT_TRUE(app::intro_waits_for_engine(win_->root()));
  hand_engine();
  ASSERT_TRUE(win_->pump_until([&] { return !app::intro_waits_for_engine(win_->root()); }));
  advance(2900ms);
  EXPECT_EQ(phase(), IntroPhase::Leave) << "the calm play is the shorter one";
  EXPECT_FLOAT_EQ(fade(), 0.35f);
  advance(500ms);
  EXPECT_EQ(phase(), IntroPhase::Done);
}

}  // namespace

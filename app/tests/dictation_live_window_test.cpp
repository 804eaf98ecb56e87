// The listening row's live text: the time since the recording began, then what the recording has
// to say while it runs. In the window, a microphone that stops while dictation is on has its
// sentence shown in the row by the next tick, dictation going on; its frame in light and dark.
#include "app/src/core/root.h"
#include "app/src/dictation/audio_host.h"
#include "app/src/dictation/dictation_run.h"
#include "app/src/dictation/recording.h"
#include "app/src/views/composer/listening_row.h"
#include "app/tests/support/dictation_host.h"
#include "app/tests/support/standin_window.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(ListeningText, TheElapsedTimeThenTheLiveText) {
  const struct {
    std::int64_t seconds;
    std::optional<std::string> live;
    const char* text;
  } cases[] = {
      {75, std::nullopt, "Listening… 1:15"},
      {75, "hello", "Listening… 1:15 · hello"},
      {0, "", "Listening… 0:00"},
      {-3, std::nullopt, "Listening… 0:00"},
      {3599, "Recording stops at 5 minutes", "Listening… 59:59 · Recording stops at 5 minutes"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::listening_text(c.seconds, c.live), c.text);
}

class DictationLive : public apptest::StandinWindow {
 protected:
  void TearDown() override {
    StandinWindow::TearDown();
    app::use_audio_host(nullptr);
  }
};

TEST_F(DictationLive, AStoppedMicrophoneIsToldInTheRowWhileDictationGoesOn) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    app::use_audio_host(apptest::fed_audio_host(
        apptest::FedAudio{.samples = apptest::tone(0.5, 16000), .failure = "unplugged"}));
    open_window(ui::headless::Rendering::Pixels, appearance);
    app::Root& root = win_->root();
    root.model.panes.rail = false;
    ui::headless::TestWindow& w = win_->window();
    w.keystrokes("ctrl-shift-space");
    ASSERT_TRUE(win_->pump_until([&] { return root.dictation->recording != nullptr; }));
    EXPECT_FALSE(root.model.dictation.error) << "nothing to tell yet";

    // The microphone's thread notes the failure; the next tick takes it into the row.
    ASSERT_TRUE(win_->pump_until([&] {
      return root.dictation->recording && app::read_locked_text(*root.dictation->recording);
    }));
    win_->test_app().advance_clock(1s);
    ASSERT_EQ(root.model.dictation.error, "The microphone stopped: unplugged");
    EXPECT_TRUE(root.model.dictation.active);
    EXPECT_FALSE(root.view.notice) << "told in the row, not as a notice";
    w.move_to(ui::Point{ui::px(5), ui::px(5)});
    w.window().refresh();
    win_->draw();
    EXPECT_TRUE(w.bounds("dictation-listening"));
    auto frame = ui::headless::match_reference(
        w.capture(), std::string(QV_TEST_DATA) + "/dictation_live_" + suffix + ".png", 32, 300);
    EXPECT_TRUE(frame.has_value()) << suffix << ": " << frame.error();
    w.keystrokes("ctrl-shift-space");
    EXPECT_FALSE(root.model.dictation.active);
  }
}

}  // namespace

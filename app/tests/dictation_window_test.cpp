// Dictation in the window against the stand-in engine, driven by keys and element ids: the
// keys start and stop it, the listening row shows while the fed microphone records, the words of
// the test's recogniser land at the caret, a switch of session sends them to the first session's
// draft, a session deleted while it listens ends it and gets none of its words, and a missing
// microphone says so. Frames of the listening composer and of the context ring in light and dark.
#include "app/src/core/root.h"
#include "app/src/dictation/audio_host.h"
#include "app/src/dictation/dictation_run.h"
#include "app/src/dictation/recording.h"
#include "app/tests/support/dictation_host.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class DictationWindow : public apptest::StandinWindow {
 protected:
  void TearDown() override {
    StandinWindow::TearDown();
    app::use_audio_host(nullptr);
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  bool shown(const std::string& id) {
    win_->draw();
    return w().bounds(id).has_value();
  }
  void open(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
            ui::Appearance appearance = ui::Appearance::Light) {
    apptest::FedAudio audio;
    audio.config = {.sample_rate = 48000, .channels = 1, .format = app::SampleFormat::F32};
    audio.samples = apptest::tone(1.0, 48000);
    app::use_audio_host(apptest::fed_audio_host(std::move(audio)));
    open_window(rendering, appearance);
    const auto recogniser = project_ / "recognise";
    std::ofstream(recogniser) << "#!/bin/sh\ntest -s \"$1\" && echo '[BLANK_AUDIO] hello  world'\n";
    std::filesystem::permissions(recogniser, std::filesystem::perms::owner_all);
    root().model.dictation_command = recogniser.string();
  }
  std::string open_session() {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    EXPECT_TRUE(win_->pump_until([&] {
      for (const auto& s : win_->model().sessions)
        if (s.id == id) return true;
      return false;
    }));
    EXPECT_TRUE(w().click("session-" + id));
    EXPECT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
    return id;
  }
  bool recording() {
    return win_->pump_until([&] { return root().dictation->recording != nullptr; });
  }
  std::optional<std::string> notice() {
    return root().view.notice ? std::optional(**root().view.notice) : std::nullopt;
  }
};

TEST_F(DictationWindow, TheKeysStartAndStopAndTheWordsLandAtTheCaret) {
  open();
  open_session();
  ASSERT_TRUE(w().click("composer"));
  w().type_text("Two words");
  ASSERT_TRUE(win_->pump_until([&] { return root().model.composer.text == "Two words"; }));
  w().keystrokes("left left left left left left");
  w().keystrokes("ctrl-shift-space");
  EXPECT_TRUE(root().model.dictation.active);
  ASSERT_TRUE(recording());
  EXPECT_TRUE(shown("dictation-listening"));
  EXPECT_TRUE(shown("dictation-stop"));
  w().keystrokes("ctrl-shift-space");
  EXPECT_FALSE(root().model.dictation.active);
  EXPECT_FALSE(shown("dictation-listening"));
  ASSERT_TRUE(win_->pump_until([&] {
    return root().model.composer.text == "Two hello world words";
  })) << root().model.composer.text;
  EXPECT_FALSE(root().model.dictation.error);

  // The composer's button and Escape do the same; nothing is sent by itself.
  ASSERT_TRUE(w().click("dictation"));
  ASSERT_TRUE(recording());
  w().keystrokes("escape");
  EXPECT_FALSE(root().model.dictation.active);
  ASSERT_TRUE(win_->pump_until([&] {
    return root().model.composer.text == "Two hello world hello world words";
  })) << root().model.composer.text;
  EXPECT_TRUE(root().model.transcript.empty());
}

TEST_F(DictationWindow, SwitchingSessionsSendsTheWordsToTheFirstSessionsDraft) {
  open();
  const std::string first = open_session();
  w().keystrokes("ctrl-shift-space");
  ASSERT_TRUE(recording());
  const std::string second = open_session();
  EXPECT_FALSE(root().model.dictation.active) << "leaving the session ends the dictation";
  ASSERT_TRUE(win_->pump_until([&] {
    auto it = root().model.drafts.find(first);
    return it != root().model.drafts.end() && it->second == "hello world";
  }));
  EXPECT_EQ(root().model.active_session_id, second);
  EXPECT_EQ(root().model.composer.text, "");
}

// Another client deletes the session dictation listens in: the dictation ends with it, and words
// for it that come after it is gone (its recording's, and the test's own, posted as the
// recogniser's) go to no draft. Words with no session posted after them land in the composer
// once those are handled.
TEST_F(DictationWindow, ASessionDeletedWhileListeningEndsTheDictationAndItsWordsGoNowhere) {
  open();
  const std::string kept = open_session();
  const std::string deleted = open_session();
  ASSERT_TRUE(until_stream_connected(deleted));
  w().keystrokes("ctrl-shift-space");
  ASSERT_TRUE(recording());
  ASSERT_EQ(call("DELETE", "/session/" + deleted).status, 200);
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == kept; }));
  EXPECT_FALSE(root().model.dictation.active) << "the dictation goes on for a deleted session";
  EXPECT_EQ(root().dictation->recording, nullptr);
  EXPECT_FALSE(shown("dictation-listening"));

  app::send_app_message(root().sender, app::message::DictationText{deleted, "late words"});
  app::send_app_message(root().sender, app::message::DictationText{std::nullopt, "after"});
  ASSERT_TRUE(win_->pump_until([&] { return root().model.composer.text == "after"; }))
      << root().model.composer.text;
  EXPECT_FALSE(root().model.drafts.contains(deleted)) << root().model.drafts.at(deleted);
}

TEST_F(DictationWindow, WordsBegunWithNoSessionGoToTheComposerOfTheSessionOpenedSince) {
  open();
  w().keystrokes("ctrl-shift-space");
  ASSERT_TRUE(recording());
  const std::string id = open_session();
  EXPECT_FALSE(root().model.dictation.active);
  ASSERT_TRUE(win_->pump_until([&] { return root().model.composer.text == "hello world"; }));
  EXPECT_EQ(root().model.active_session_id, id);
}

TEST_F(DictationWindow, AStopBeforeTheMicrophoneAnswersKeepsNoRecording) {
  open();
  open_session();
  const auto gate = std::make_shared<apptest::MicrophoneGate>();
  app::use_audio_host(
      apptest::fed_audio_host({.samples = apptest::tone(1.0, 16000), .gate = gate}));
  w().keystrokes("ctrl-shift-space ctrl-shift-space");
  EXPECT_FALSE(root().model.dictation.active);
  // The late recording arrives and is dropped, which ends its microphone: nothing is transcribed.
  gate->open();
  ASSERT_TRUE(win_->pump_until([&] { return gate->thread_ended(); }));
  EXPECT_EQ(root().dictation->recording, nullptr);
  EXPECT_EQ(root().model.composer.text, "");
  EXPECT_FALSE(notice());
}

TEST_F(DictationWindow, FailuresShowTheirSentences) {
  open();
  open_session();
  app::use_audio_host(apptest::fed_audio_host({.device = false}));
  ASSERT_TRUE(w().click("dictation"));
  ASSERT_TRUE(win_->pump_until([&] { return !root().model.dictation.active; }));
  EXPECT_EQ(root().model.dictation.error, "No microphone available");
  EXPECT_EQ(notice(), "No microphone available");

  app::use_audio_host(apptest::fed_audio_host({.samples = std::vector<float>(8000, 0.0f)}));
  ASSERT_TRUE(w().click("dictation"));
  EXPECT_FALSE(root().model.dictation.error) << "a start clears the last error";
  ASSERT_TRUE(recording());
  ASSERT_TRUE(w().click("dictation-stop"));
  ASSERT_TRUE(win_->pump_until([&] { return root().model.dictation.error.has_value(); }));
  EXPECT_TRUE(root().model.dictation.error->starts_with("The microphone sent only silence"));

  apptest::FedAudio failing{.samples = apptest::tone(0.5, 16000), .failure = "unplugged"};
  app::use_audio_host(apptest::fed_audio_host(failing));
  ASSERT_TRUE(w().click("dictation"));
  ASSERT_TRUE(recording());
  // Once the microphone's thread has noted the failure, the ticker picks the notice up while
  // dictation goes on.
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& recording = root().dictation->recording;
    return recording && app::read_locked_text(*recording).has_value();
  }));
  win_->test_app().advance_clock(std::chrono::seconds(1));
  EXPECT_EQ(root().model.dictation.error, "The microphone stopped: unplugged");
  EXPECT_TRUE(root().model.dictation.active);

  root().model.dictation_command = (project_ / "no-such-recogniser").string();
  ASSERT_TRUE(w().click("dictation"));
  ASSERT_TRUE(win_->pump_until([&] {
    return root().model.dictation.error && root().model.dictation.error->starts_with("Cannot run ");
  }));
  const auto quiet = project_ / "quiet";
  std::ofstream(quiet) << "#!/bin/sh\necho '(silence)'\n";
  std::filesystem::permissions(quiet, std::filesystem::perms::owner_all);
  root().model.dictation_command = quiet.string();
  ASSERT_TRUE(w().click("dictation"));
  ASSERT_TRUE(recording());
  ASSERT_TRUE(w().click("dictation"));
  ASSERT_TRUE(win_->pump_until([&] { return notice() == "No speech recognized"; }));
}

TEST_F(DictationWindow, CapturedListeningComposerAndRingInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    open(ui::headless::Rendering::Pixels, appearance);
    root().model.panes.rail = false;
    // The composer's pickers name what the engine answered at its start.
    ASSERT_TRUE(win_->pump_until([&] { return start_up_answered(); }));
    w().keystrokes("ctrl-shift-space");
    ASSERT_TRUE(recording()) << root().model.dictation.active << " "
                             << root().model.dictation.error.value_or("-");
    root().model.usage = {.context_tokens = 30000, .context_limit = 100000};
    w().move_to(ui::Point{ui::px(5), ui::px(5)});
    w().window().refresh();
    win_->draw();
    auto listening = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/dictation_listening_" + suffix + ".png", 32,
        300);
    EXPECT_TRUE(listening.has_value()) << listening.error();
    w().keystrokes("ctrl-shift-space");
    ASSERT_TRUE(win_->pump_until([&] { return root().model.composer.text == "hello world"; }));
    // From 80 percent on the arc takes the danger colour.
    root().model.usage = {.context_tokens = 85000, .context_limit = 100000};
    w().window().refresh();
    win_->draw();
    auto ring = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/dictation_ring_" + suffix + ".png", 32, 300);
    EXPECT_TRUE(ring.has_value()) << ring.error();
  }
}

}  // namespace

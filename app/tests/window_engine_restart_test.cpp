// The engine killed while an answer streams, or its address refusing connections while its
// process lives on, with the application's own engine starter: the window says so, closes the
// answer as interrupted, answers every control with its notice while the engine is down, starts the
// engine again, resumes the event stream and works as before, and shows nothing twice. A program
// that takes a killed engine's port, or the port of a live engine that lost its listener, is never
// handed the engine's token.
#include "app/src/core/engine_outage.h"
#include "app/src/engine/engine_slot.h"
#include "app/src/model/running_state.h"
#include "app/src/views/root_view.h"
#include "app/src/wiring/engine_ready.h"
#include "app/tests/support/port_squatter.h"
#include "app/tests/support/window_app.h"
#include "platform/tests/support/process_probe.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;

enum class EngineEnd;

// The numbers of "tick N " deltas in order; the answer of a `ticks:` prompt is nothing else.
std::vector<int> tick_numbers(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  std::string word;
  int n = 0;
  while (in >> word >> n)
    if (word == "tick") out.push_back(n);
  return out;
}

class WindowEngineRestart : public ::testing::Test {
 protected:
  // Plays a slow answer, the engine's end and its return; `said` is the engine banner's text.
  void play(EngineEnd end, std::string_view said);

  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
        << "build the standin_engine target first";
    std::filesystem::create_directories(project_);
    // The engine behind a gate: the first start goes on at once, a new one waits until the test
    // has seen the window without its engine, however slow or fast the machine is.
    const auto gated = home_ / "gated-engine";
    {
      std::ofstream script(gated);
      script << "#!/bin/sh\n"
             << "if [ -e '" << (home_ / "started").string() << "' ]; then\n"
             << "  while [ ! -e '" << gate_.string() << "' ]; do sleep 0.05; done\n"
             << "fi\n"
             << ": > '" << (home_ / "started").string() << "'\n"
             << "exec '" << qvtest::standin_binary().string() << "' \"$@\"\n";
    }
    std::filesystem::permissions(gated, std::filesystem::perms::owner_all);
    env_.set("KVO_CLI_BIN", gated.string());
    env_.set("QUELVARINE_HOME", (home_ / "engine").string());
    env_.set("HOME", (home_ / "user").string());
    env_.set("XDG_CONFIG_HOME", (home_ / "config").string());
  }
  void TearDown() override {
    win_.reset();
    app::stop_engine();
  }

  const app::AppModel& model() { return win_->model(); }
  ui::headless::TestWindow& w() { return win_->window(); }
  std::optional<std::string> notice() {
    const auto& n = win_->root().view.notice;
    return n ? std::optional<std::string>(**n) : std::nullopt;
  }
  bool running() { return app::running_active_session(model()).has_value(); }
  bool ready() { return model().server.status == app::ServerStatus::Ready; }
  const app::TranscriptMessage* last_answer() {
    const auto& t = model().transcript;
    return !t.empty() && t.back().role == "assistant" ? &t.back() : nullptr;
  }
  std::size_t user_messages_reading(std::string_view text) {
    const auto& t = model().transcript;
    return std::count_if(t.begin(), t.end(), [&](const app::TranscriptMessage& m) {
      return m.role == "user" && app::message_text(m) == text;
    });
  }
  // Whether the engine's store holds a part of the message with its first tick on disk.
  bool stored_a_tick(const std::string& message_id) {
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(home_ / "engine", ec), end;
         !ec && it != end; it.increment(ec)) {
      const std::filesystem::path& path = it->path();
      if (path.parent_path().filename() != message_id || path.extension() != ".json") continue;
      if (path.parent_path().parent_path().filename() != "part") continue;
      std::ifstream in(path);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      if (text.find("tick 1 ") != std::string::npos) return true;
    }
    return false;
  }
  // Sends the prompt the composer kept, "After the restart", and waits for its answer.
  bool prompt_written_is_answered() {
    if (!w().click("composer")) return false;
    w().keystrokes("enter");
    return win_->pump_until([&] {
      const auto* answer = last_answer();
      return user_messages_reading("After the restart") == 1 && answer &&
             !app::message_text(*answer).empty() && !running();
    });
  }
  // What the transcript holds, for failure messages.
  std::string seen() {
    std::string out;
    for (const auto& m : model().transcript)
      out += m.id + " " + m.role + ": " + app::message_text(m).substr(0, 60) + " (" +
             std::to_string(tick_numbers(app::message_text(m)).size()) + " ticks)\n";
    out += std::string("running: ") + (running() ? "yes" : "no") +
           ", a transcript load under way: " +
           (win_->root().transcript_load.session_id ? "yes" : "no") + "\n";
    return out;
  }

  qvtest::TempDir home_;
  std::filesystem::path project_ = home_ / "project";
  // Made when the engine may be started again.
  std::filesystem::path gate_ = home_ / "start-again";
  qvtest::ScopedEnv env_{{"KVO_CLI_BIN", std::nullopt},
                         {"KVO_SERVER_CONFIG", std::nullopt},
                         {"QUELVARINE_HOME", std::nullopt},
                         {"QUELVARINE_STANDIN_PACE_PERCENT", "10"},
                         {"XDG_DATA_HOME", std::nullopt}};
  std::optional<apptest::WindowApp> win_;
};

enum class EngineEnd { Killed, RefusesConnections };

void WindowEngineRestart::play(EngineEnd end, std::string_view said) {
  win_.emplace(project_, ui::headless::Rendering::Recorded, ui::Appearance::Light, false, true);
  ASSERT_TRUE(win_->pump_until([&] { return ready(); })) << model().server.error.value_or("");
  const auto first_pid = app::engine_pid();
  ASSERT_TRUE(first_pid);

  // A slow answer streams in a new session.
  ASSERT_TRUE(w().click("composer"));
  w().type_text("Count ticks:2000");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] {
    const auto* answer = last_answer();
    // The person's message is read back from the engine: until then it stands without its text,
    // and a retry would find nothing to send.
    return running() && answer && tick_numbers(app::message_text(*answer)).size() >= 10 &&
           user_messages_reading("Count ticks:2000") == 1;
  })) << seen();
  const std::string session = *model().active_session_id;
  // The engine writes a streaming part behind the stream, at most every quarter second: the
  // ticks shown after its end are those it wrote, so it must have written one.
  const std::string answer_id = last_answer()->id;
  ASSERT_TRUE(win_->pump_until([&] { return stored_a_tick(answer_id); }));

  if (end == EngineEnd::Killed) {
    ASSERT_EQ(::kill(*first_pid, SIGKILL), 0);
  } else {
    // The event stream breaks with it: the application learns it from the refused connections.
    const auto& engine = *win_->root().engine;
    ASSERT_EQ(qvtest::http("POST", engine.shared->base_url + "/standin/test-control",
                           engine.shared->token, R"({"refuseConnections":true})")
                  .status,
              200);
  }
  ASSERT_TRUE(win_->pump_until([&] { return win_->root().engine_outage.has_value(); }));
  // The new start waits at the gate: the window is seen without engine.
  win_->draw();
  ASSERT_TRUE(w().bounds("engine-banner"));
  EXPECT_EQ(win_->root().engine_outage->text, said);
  EXPECT_FALSE(running()) << "the answer is closed";
  EXPECT_FALSE(w().bounds("live-row")) << "and its live row goes";
  ASSERT_TRUE(model().banner);
  EXPECT_EQ(model().banner->text, app::kAnswerInterruptedText);
  EXPECT_TRUE(w().bounds("banner"));
  EXPECT_EQ(model().server.status, app::ServerStatus::Starting);

  // Every control that needs the engine says it is not there, and the prompt stays written.
  ASSERT_TRUE(w().click("composer"));
  w().type_text("After the restart");
  w().keystrokes("enter");
  EXPECT_EQ(model().composer.text, "After the restart");
  EXPECT_EQ(notice(), "server not ready");
  win_->root().view.notice.reset();
  ASSERT_TRUE(w().click("new-session"));
  EXPECT_EQ(notice(), "server not ready");
  ASSERT_TRUE(w().click("banner-retry"));
  EXPECT_EQ(notice(), "Could not retry: server not ready");
  EXPECT_EQ(model().active_session_id, session);

  // The engine comes back: the banner goes, a notice says so, the stream follows the new engine.
  std::ofstream{gate_};
  ASSERT_TRUE(win_->pump_until([&] { return ready() && !win_->root().engine_outage; }));
  EXPECT_EQ(notice(), app::kEngineBackText);
  const auto second_pid = app::engine_pid();
  ASSERT_TRUE(second_pid);
  EXPECT_NE(*second_pid, *first_pid);
  EXPECT_TRUE(platform_test::process_gone(*first_pid)) << "nothing of the old engine runs on";
  win_->draw();
  EXPECT_FALSE(w().bounds("engine-banner"));
  EXPECT_EQ(model().composer.text, "After the restart") << "the composer kept its text";

  // What the old engine stored of the answer is shown once, its ticks in order without repeats.
  ASSERT_TRUE(win_->pump_until([&] { return !running() && last_answer(); }));
  const std::vector<int> ticks = tick_numbers(app::message_text(*last_answer()));
  ASSERT_FALSE(ticks.empty()) << seen();
  for (std::size_t i = 0; i < ticks.size(); ++i)
    ASSERT_EQ(ticks[i], static_cast<int>(i) + 1) << app::message_text(*last_answer());
  EXPECT_LT(ticks.size(), 2000u) << "the answer was cut where the engine died";

  // A prompt sent now is answered through the new engine, heard on the resumed stream.
  ASSERT_TRUE(prompt_written_is_answered()) << seen();
  win_->pump_until([] { return false; }, 500ms);
  EXPECT_EQ(user_messages_reading("Count ticks:2000"), 1u) << seen();
  EXPECT_EQ(user_messages_reading("After the restart"), 1u) << seen();
  std::set<std::string> ids;
  for (const auto& m : model().transcript)
    EXPECT_TRUE(ids.insert(m.id).second) << "shown twice: " << m.id << "\n" << seen();
  EXPECT_EQ(model().transcript.size(), 4u) << seen();
  EXPECT_EQ(std::count_if(model().sessions.begin(), model().sessions.end(),
                          [&](const app::SessionEntry& s) { return s.id == session; }),
            1);
}

TEST_F(WindowEngineRestart, AKilledEngineIsSaidStartedAgainAndTheWindowGoesOnWithoutDoubles) {
  play(EngineEnd::Killed, "The engine stopped unexpectedly (signal: 9). Starting it again…");
}

TEST_F(WindowEngineRestart, AnEngineRefusingConnectionsIsSaidStartedAgainAndTheWindowGoesOn) {
  play(EngineEnd::RefusesConnections,
       "The engine stopped unexpectedly (it refuses connections). Starting it again…");
}

TEST_F(WindowEngineRestart, AProgramOnAKilledEnginesPortIsNotTheEngineAndGetsNoToken) {
  win_.emplace(project_, ui::headless::Rendering::Recorded, ui::Appearance::Light, false, true);
  ASSERT_TRUE(win_->pump_until([&] { return ready(); })) << model().server.error.value_or("");
  const auto first_pid = app::engine_pid();
  ASSERT_TRUE(first_pid);
  const std::string old_url = win_->root().engine->shared->base_url;
  const std::string old_token = win_->root().engine->shared->token;

  // It lies in wait on the port, and answers whatever asks, the health route too.
  apptest::PortSquatter squatter(apptest::port_of(old_url));
  ASSERT_EQ(::kill(*first_pid, SIGKILL), 0);
  ASSERT_TRUE(squatter.wait_bound());
  ASSERT_TRUE(win_->pump_until([&] { return win_->root().engine_outage.has_value(); }));
  win_->draw();
  ASSERT_TRUE(w().bounds("engine-banner"));
  EXPECT_EQ(win_->root().engine_outage->text,
            "The engine stopped unexpectedly (signal: 9). Starting it again…");
  // The event stream comes back to the old address after its pause, and sends nothing there.
  ASSERT_TRUE(win_->pump_until([&] { return !squatter.received().empty(); }));
  // The person's next prompt waits for the new engine.
  ASSERT_TRUE(w().click("composer"));
  w().type_text("After the restart");
  w().keystrokes("enter");
  EXPECT_EQ(notice(), "server not ready");

  std::ofstream{gate_};
  ASSERT_TRUE(win_->pump_until([&] { return ready() && !win_->root().engine_outage; }));
  EXPECT_NE(app::engine_pid(), first_pid);
  EXPECT_NE(win_->root().engine->shared->base_url, old_url);
  ASSERT_TRUE(prompt_written_is_answered()) << seen();
  for (const auto& head : squatter.received())
    EXPECT_EQ(head.find(old_token), std::string::npos) << head;
}

// A live engine loses its listener alone, its event stream going on, and a program lying in wait
// takes its port: the person's next prompt reaches that program on a new connection, which is
// not the engine's, and nothing goes out on it. The window says why the prompt was not sent, and
// that the engine is started again; the prompt goes to the new engine.
TEST_F(WindowEngineRestart, AProgramOnTheAddressOfALiveEngineIsNotSentThePrompt) {
  win_.emplace(project_, ui::headless::Rendering::Recorded, ui::Appearance::Light, false, true);
  ASSERT_TRUE(win_->pump_until([&] { return ready(); })) << model().server.error.value_or("");
  const auto first_pid = app::engine_pid();
  ASSERT_TRUE(first_pid);
  ASSERT_TRUE(w().click("composer"));
  w().type_text("Hello");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] {
    const auto* answer = last_answer();
    return answer && !app::message_text(*answer).empty() && !running();
  })) << seen();
  const std::string old_url = win_->root().engine->shared->base_url;
  const std::string old_token = win_->root().engine->shared->token;

  apptest::PortSquatter squatter(apptest::port_of(old_url));
  ASSERT_EQ(qvtest::http("POST", old_url + "/standin/test-control", old_token,
                         R"({"refuseConnections":true,"keepStreams":true})")
                .status,
            200);
  ASSERT_TRUE(squatter.wait_bound());
  EXPECT_FALSE(platform_test::process_gone(*first_pid)) << "the engine lives on";

  ASSERT_TRUE(w().click("composer"));
  w().type_text("After the restart");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return win_->root().engine_outage && notice(); }));
  const std::string said = notice().value_or("");
  EXPECT_TRUE(
      said.starts_with("cannot send the prompt: the engine's address " + old_url + "/session/"))
      << said;
  EXPECT_TRUE(said.ends_with(" is held by another program; the request was not sent")) << said;
  EXPECT_EQ(model().composer.text, "After the restart") << "the prompt goes back to the composer";
  win_->draw();
  ASSERT_TRUE(w().bounds("engine-banner"));
  EXPECT_EQ(win_->root().engine_outage->text,
            "The engine stopped unexpectedly (another program holds its address). Starting it "
            "again…");

  std::ofstream{gate_};
  ASSERT_TRUE(win_->pump_until([&] { return ready() && !win_->root().engine_outage; }));
  EXPECT_NE(app::engine_pid(), first_pid);
  EXPECT_TRUE(platform_test::process_gone(*first_pid)) << "what was left of it is stopped";
  ASSERT_TRUE(prompt_written_is_answered()) << seen();
  const auto received = squatter.received();
  EXPECT_FALSE(received.empty()) << "the prompt reached it";
  for (const auto& head : received) EXPECT_EQ(head, "") << "connected, and sent nothing";
}

TEST(WindowEngineBanner, CapturedWhileTheEngineIsStartedAgainAndOnceGivenUpInLightAndDark) {
  qvtest::TempDir home;
  const auto project = home / "project";
  std::filesystem::create_directories(project);
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    apptest::WindowApp win(project, ui::headless::Rendering::Pixels, appearance);
    app::Root& root = win.root();
    root.engine_outage =
        app::EngineOutage{"The engine stopped unexpectedly (signal: 9). Starting it again…", true};
    root.model.banners.insert_or_assign(
        "", app::BannerState{app::BannerKind::Error, std::string(app::kAnswerInterruptedText), 0,
                             std::nullopt});
    root.model.refresh_banner();
    // The rail names the test's temporary folder, which differs from run to run.
    root.model.panes.rail = false;
    win.window().window().refresh();
    win.draw();
    const auto engine = win.window().bounds("engine-banner");
    const auto session = win.window().bounds("banner");
    ASSERT_TRUE(engine && session);
    EXPECT_LT(engine->origin.y, session->origin.y) << "the engine's word comes first";
    auto frame = ui::headless::match_reference(
        win.window().capture(),
        std::string(QV_TEST_DATA) + "/engine_banner_restarting_" + suffix + ".png");
    EXPECT_TRUE(frame.has_value()) << frame.error();

    app::message::EngineStopped given_up{
        "The engine could not be started again: cannot start /opt/quelvarine: No such file or "
        "directory. Restart the application to try again.",
        false};
    app::handle_message(root, given_up);
    EXPECT_EQ(app::engine_status_text(root.model),
              "Server error: the engine stopped and could not be started again");
    win.window().window().refresh();
    win.draw();
    frame = ui::headless::match_reference(
        win.window().capture(),
        std::string(QV_TEST_DATA) + "/engine_banner_given_up_" + suffix + ".png");
    EXPECT_TRUE(frame.has_value()) << frame.error();
  }
}

}  // namespace

// The composer's suggestions, the start screen and the split view against the stand-in engine,
// driven as a person would: "@" lists the project's files and Tab writes the chosen path; "/"
// lists "/clear" first and Enter runs it; a start chip fills the composer; a second session
// shows beside the first and follows its answer as it streams.
#include "app/src/core/rail_state.h"
#include "app/src/core/run_command.h"
#include "app/src/model/running_state.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace std::chrono_literals;

class SuggestEndToEnd : public apptest::StandinWindow {
 protected:
  void SetUp() override {
    StandinWindow::SetUp();
    std::filesystem::create_directories(project_ / "src");
    for (const char* name : {"src/main.rs", "src/lib.rs", "README.md"})
      std::ofstream(project_ / name) << "x\n";
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  const app::AppModel& model() { return win_->model(); }
  // The rail names the project's parent folder from the home folder ("~"), the same in every run.
  qvtest::ScopedEnv home_env_{{"HOME", home_.path().string()}};
  void open(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
            ui::Appearance appearance = ui::Appearance::Light) {
    open_window(rendering, appearance);
    ASSERT_TRUE(
        win_->pump_until([&] { return model().server.status == app::ServerStatus::Ready; }));
    win_->draw();
  }
  void type(std::string_view text) {
    EXPECT_TRUE(w().click("composer"));
    w().type_text(text);
  }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto& s : model().composer.suggestions) out.push_back(s.label);
    return out;
  }
  std::size_t sessions() { return model().sessions.size(); }
};

TEST_F(SuggestEndToEnd, AtListsTheProjectsFilesAndTabWritesTheChosenPath) {
  open();
  type("look at @sr");
  ASSERT_TRUE(win_->pump_until([&] { return labels().size() == 2; }));
  win_->draw();
  ASSERT_TRUE(w().bounds("composer-suggestions"));
  ASSERT_TRUE(w().bounds("suggestion-1"));
  const std::string second = labels()[1];
  w().keystrokes("down");
  EXPECT_EQ(model().composer.suggestion_index, 1u);
  EXPECT_EQ(labels()[1], second);
  w().keystrokes("tab");
  EXPECT_EQ(model().composer.text, "look at @" + second + " ");
  EXPECT_TRUE(model().composer.suggestions.empty());
  win_->draw();
  EXPECT_FALSE(w().bounds("composer-suggestions"));
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id.has_value(); }))
      << "Enter sends once the list is closed";
}

TEST_F(SuggestEndToEnd, ABurstOfTypingEndsWithTheLastQuerysFiles) {
  open();
  ASSERT_TRUE(w().click("composer"));
  for (std::string_view key : {"@", "m", "a", "i"}) w().type_text(key);
  // The rows follow the typing at once from the files found so far; the last query's own answer
  // comes after, and the answers to the queries before it never take its place.
  ASSERT_TRUE(win_->pump_until(
      [&] { return model().file_matches == std::vector<std::string>{"src/main.rs"}; }));
  EXPECT_EQ(labels(), std::vector<std::string>{"src/main.rs"});
}

TEST_F(SuggestEndToEnd, SlashListsClearFirstAndEnterOnItStartsOneSession) {
  open();
  ASSERT_TRUE(win_->pump_until([&] { return !model().command_list.empty(); }));
  type("/");
  win_->draw();
  ASSERT_GE(labels().size(), 2u);
  EXPECT_EQ(labels()[0], "/clear");
  EXPECT_EQ(labels()[1], "/" + model().command_list[0].name.substr(
                                   model().command_list[0].name.starts_with('/') ? 1 : 0));
  w().type_text("cl");
  EXPECT_EQ(labels(), std::vector<std::string>{"/clear"});
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id.has_value(); }));
  EXPECT_EQ(model().composer.text, "");
  win_->pump_until([] { return false; }, 400ms);
  EXPECT_EQ(sessions(), 1u);
  EXPECT_TRUE(model().transcript.empty()) << "no prompt is sent";
}

// Sent rather than accepted, "/clear" with no session open starts one session, not two: the
// text is not made the new session's first prompt, which would clear once more.
TEST_F(SuggestEndToEnd, SendingClearWithNoSessionOpenStartsOneSession) {
  open();
  type("/clear");
  w().keystrokes("escape");
  EXPECT_TRUE(model().composer.suggestions.empty());
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id.has_value(); }));
  win_->pump_until([] { return false; }, 600ms);
  EXPECT_EQ(sessions(), 1u);
  EXPECT_EQ(model().composer.text, "");
  EXPECT_TRUE(model().transcript.empty());
}

TEST_F(SuggestEndToEnd, AStartChipFillsTheComposerWithItsPromptFromAClickOrTheKeyboard) {
  open();
  ASSERT_TRUE(w().bounds("empty-title"));
  ASSERT_TRUE(w().click("start-chip-2"));
  EXPECT_EQ(model().composer.text, "Review my uncommitted changes and flag correctness issues.");
  win_->draw();
  EXPECT_EQ(model().focus.id, std::optional<std::string>("composer"));
  win_->root().view.pending_focus = "start-chip-0";
  w().window().refresh();
  win_->draw();
  w().window().refresh();
  win_->draw();
  ASSERT_EQ(model().focus.id, std::optional<std::string>("start-chip-0"));
  w().keystrokes("enter");
  EXPECT_EQ(model().composer.text,
            "Find and fix the most likely bug in this project. Explain what you changed.");
}

TEST_F(SuggestEndToEnd, CapturedFileAndCommandListsInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open(ui::headless::Rendering::Pixels, appearance);
    // The rail names the test's temporary folder, which differs from run to run.
    win_->root().model.panes.rail = false;
    type("look at @s");
    ASSERT_TRUE(win_->pump_until([&] { return labels().size() == 2; }));
    win_->draw();
    auto files = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/suggest_files_" + suffix + ".png");
    EXPECT_TRUE(files.has_value()) << files.error();
    w().keystrokes("escape");
    ASSERT_TRUE(win_->pump_until([&] { return !model().command_list.empty(); }));
    app::AppModel& m = win_->root().model;
    m.command_list = {{"/review", "Review the working tree", "[path]", false, std::nullopt},
                      {"init", "Write the project notes", std::nullopt, false, std::nullopt}};
    ASSERT_TRUE(w().click("composer"));
    w().keystrokes("ctrl-a");
    w().type_text("/");
    w().keystrokes("down");
    win_->draw();
    auto commands = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/suggest_commands_" + suffix + ".png");
    EXPECT_TRUE(commands.has_value()) << commands.error();
    win_.reset();
  }
}

class SplitEndToEnd : public SuggestEndToEnd {
 protected:
  json::Value dispatch(app::RootCommand command) {
    json::Value out;
    auto view = ui::root_view<app::Root>(w().window());
    (void)view->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      out = app::dispatch_command(r, std::move(command), w().window(), cx);
      cx.notify();
    });
    win_->draw();
    return out;
  }
  std::string memory_search(const std::string& query) {
    return qvtest::http("GET", engine_->url() + "/memory/search?query=" + query, engine_->token())
        .body;
  }
  bool listed(const std::string& id) {
    return std::ranges::any_of(model().sessions, [&](const auto& e) { return e.id == id; });
  }
  std::string last_split_text() {
    const auto& t = model().split.transcript;
    return t.empty() ? "" : app::message_text(t.back());
  }
  void open_two(const std::string& a, const std::string& b,
                ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
                ui::Appearance appearance = ui::Appearance::Light) {
    open(rendering, appearance);
    ASSERT_TRUE(win_->pump_until([&] { return listed(a) && listed(b); }));
    // Opened by its command, not a click on its row: the list re-sorts while the second session
    // streams, so under load a click at the bounds its row had can miss it.
    if (model().active_session_id != a) {
      ASSERT_EQ(dispatch(app::command::OpenSession{a}), app::ok_result());
    }
    ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id == a; }));
    ASSERT_EQ(dispatch(app::command::OpenSplit{b}), app::ok_result());
  }
};

TEST_F(SplitEndToEnd, FollowsTheSecondSessionWhileItStreamsAndClosesByItsButton) {
  const std::string a = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  const std::string b = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  open_two(a, b);
  ASSERT_TRUE(w().bounds("split-header"));
  ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), b,
                                "Stream for the split ticks:600"),
            204);
  auto running = [&] {
    const auto it = std::ranges::find(model().sessions, b, &app::SessionEntry::id);
    return it != model().sessions.end() && it->running;
  };
  bool working_seen = false, grew_while_working = false;
  ASSERT_TRUE(win_->pump_until([&] {
    win_->draw();
    if (running() && w().bounds("split-header")) working_seen = true;
    if (running() && !last_split_text().empty() && model().split.transcript.size() >= 2)
      grew_while_working = true;
    return working_seen && !running() && model().split.transcript.size() >= 2 &&
           !last_split_text().empty();
  }));
  EXPECT_TRUE(grew_while_working) << "the answer shows in the split while it streams";
  EXPECT_EQ(app::message_text(model().split.transcript.front()), "Stream for the split ticks:600");
  EXPECT_EQ(model().active_session_id, std::optional<std::string>(a)) << "the main view stays";

  ASSERT_TRUE(w().click("split-close"));
  EXPECT_FALSE(model().split.session_id);
  EXPECT_EQ(model().active_session_id, std::optional<std::string>(a))
      << "the close button inside the header opens nothing";
  EXPECT_FALSE(w().bounds("split-header"));
}

TEST_F(SplitEndToEnd, TheHeaderOpensTheSecondSessionAndItsDeletionClosesTheSplit) {
  const std::string a = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  const std::string b = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  open_two(a, b);
  ASSERT_TRUE(w().click("split-header"));
  EXPECT_EQ(model().active_session_id, std::optional<std::string>(b));
  EXPECT_EQ(model().split.session_id, std::optional<std::string>(a)) << "the two swap";
  ASSERT_EQ(call("DELETE", "/session/" + a).status, 200);
  ASSERT_TRUE(win_->pump_until([&] { return !model().split.session_id; }));
  win_->draw();
  EXPECT_FALSE(w().bounds("split-header"));
}

TEST_F(SplitEndToEnd, CapturedSplitViewInLightAndDark) {
  const std::string a = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  const std::string b = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  // Renamed before the other's turn, which then keeps that session the newer one in the list.
  ASSERT_EQ(call("PATCH", "/session/" + a, R"({"title":"Main work"})").status, 200);
  ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), b,
                                "Explain the build"),
            204);
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open_two(a, b, ui::headless::Rendering::Pixels, appearance);
    // The frame shows the answer the engine finished, not a read taken while it streamed, in the
    // window the engine's start-up answers filled.
    ASSERT_TRUE(win_->pump_until([&] { return split_shows_finished(b) && start_up_answered(); }));
    win_->draw();
    auto frame = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/split_view_" + suffix + ".png", 48, 600);
    EXPECT_TRUE(frame.has_value()) << frame.error();
    win_.reset();
  }
}

// The memory panel against the stand-in's memory: a search lists its hits with the rules, and
// forgetting one shows what a dry run would remove before anything goes.
TEST_F(SplitEndToEnd, TheMemoryPanelSearchesAndForgetsOneMemoryAfterItsDryRun) {
  open();
  ASSERT_EQ(dispatch(app::command::SearchMemory{"  sanitizer "}), app::ok_result());
  const app::MemoryPanelState& memory = model().memory;
  ASSERT_TRUE(
      win_->pump_until([&] { return model().overlays[app::Overlay::Memory] && !memory.loading; }));
  win_->draw();
  EXPECT_TRUE(memory.searched);
  EXPECT_EQ(memory.query, "sanitizer");
  ASSERT_EQ(memory.hits.size(), 1u);
  EXPECT_EQ(memory.hits[0].text, "Tests run under the address sanitizer.");
  ASSERT_TRUE(w().bounds("memory-hit-0"));
  ASSERT_TRUE(w().click("memory-hit-0"));
  ASSERT_TRUE(w().click("memory-forget"));
  ASSERT_TRUE(win_->pump_until([&] { return memory.forget && !memory.forget->busy; }));
  EXPECT_EQ(memory.forget->preview,
            std::vector<std::string>{"Tests run under the address sanitizer."});
  win_->draw();
  ASSERT_TRUE(w().bounds("memory-forget-confirm")) << "nothing goes before the person confirms";
  auto kept = json::parse(memory_search("sanitizer"));
  ASSERT_TRUE(kept && kept->is_array());
  EXPECT_EQ(kept->as_array().size(), 1u);
  ASSERT_TRUE(w().click("memory-forget-confirm"));
  ASSERT_TRUE(win_->pump_until([&] { return !memory.forget && !memory.loading; }));
  EXPECT_TRUE(memory.hits.empty());
  auto gone = json::parse(memory_search("sanitizer"));
  ASSERT_TRUE(gone && gone->is_array());
  EXPECT_TRUE(gone->as_array().empty());
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_EQ(**win_->root().view.notice, "Forgot 1 memory");
}

// The panel's counts come with the folder's overview, which is read again after a forget also
// while the rail that shows it too is hidden.
TEST_F(SplitEndToEnd, WithTheRailHiddenAForgetReadsTheMemoryOverviewAgain) {
  open();
  ASSERT_EQ(dispatch(app::command::SetRailVisible{false}), app::ok_result());
  ASSERT_EQ(dispatch(app::command::SearchMemory{"sanitizer"}), app::ok_result());
  const app::MemoryPanelState& memory = model().memory;
  const auto& overview = win_->root().rail->info;
  ASSERT_TRUE(win_->pump_until([&] {
    return model().overlays[app::Overlay::Memory] && !memory.loading && overview.has_value();
  })) << "the overview is read with the rail hidden";
  const std::uint64_t before = overview->memory.memories;
  ASSERT_GT(before, 0u);
  win_->draw();
  ASSERT_TRUE(w().click("memory-hit-0"));
  ASSERT_TRUE(w().click("memory-forget"));
  ASSERT_TRUE(win_->pump_until([&] { return memory.forget && !memory.forget->busy; }));
  win_->draw();
  ASSERT_TRUE(w().click("memory-forget-confirm"));
  ASSERT_TRUE(win_->pump_until([&] {
    return !memory.forget && !memory.loading && overview && overview->memory.memories == before - 1;
  })) << "the counts are read again after the forget";
}

TEST_F(SplitEndToEnd, CapturedMemoryPanelInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open(ui::headless::Rendering::Pixels, appearance);
    // The rail names the test's temporary folder.
    ASSERT_EQ(dispatch(app::command::SetRailVisible{false}), app::ok_result());
    // A memory with no date: a date shows as how long ago, which the clock moves on.
    ASSERT_EQ(dispatch(app::command::SearchMemory{"commit subjects"}), app::ok_result());
    const app::MemoryPanelState& memory = model().memory;
    // The standing rules and the status line come with the engine's memory summary, which
    // arrives on its own.
    ASSERT_TRUE(win_->pump_until([&] {
      return model().overlays[app::Overlay::Memory] && !memory.loading &&
             win_->root().rail->info.has_value() && start_up_answered();
    }));
    ASSERT_FALSE(memory.hits.empty());
    win_->draw();
    ASSERT_TRUE(w().click("memory-hit-0"));
    win_->draw();
    auto frame = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/memory_panel_" + suffix + ".png", 48, 600);
    EXPECT_TRUE(frame.has_value()) << frame.error();
    win_.reset();
  }
}

}  // namespace

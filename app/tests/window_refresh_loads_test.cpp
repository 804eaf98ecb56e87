// What a refresh loads and how folders compare: the engine's version and agents at its start,
// the project's commands and the rail's data of the open session's project, and
// a rail answer or an MCP servers' answer for another folder dropped. An engine serves the window
// once its events are heard.
#include "app/src/core/catalogue_messages.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/model/running_state.h"
#include "app/tests/support/standin_project.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/src/client/engine_client.h"

#include <gtest/gtest.h>

namespace {

TEST(SameFolder, IgnoresSeparatorsDotsAndATrailingSeparator) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  const Case cases[] = {{"/work/app", "/work/app/", true},
                        {"/work//app", "/work/app", true},
                        {"/work/./app", "/work/app", true},
                        {"/work/app", "/work/apps", false},
                        {"/work/app", "/work", false},
                        {"", "", true},
                        {"/work", "", false}};
  for (const Case& c : cases) EXPECT_EQ(app::same_folder(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(RailFolder, IsTheActiveSessionsWorkingFolder) {
  app::AppModel model;
  model.active_project = "/work/active";
  EXPECT_EQ(app::rail_folder(model), "/work/active");
  model.sessions = {
      app::SessionEntry{.id = "plain", .directory = "/work/plain"},
      app::SessionEntry{.id = "wt", .directory = "/work/project", .worktree = "/trees/wt"},
      app::SessionEntry{.id = "nowhere"}};
  model.worktrees["wt"] = app::SavedWorktree{"/work/project", "/trees/wt", "quelvarine/wt"};
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "/work/plain"}, {"wt", "/trees/wt"}, {"nowhere", "/work/active"}};
  for (const auto& [id, folder] : cases) {
    model.active_session_id = id;
    EXPECT_EQ(app::rail_folder(model), folder) << id;
  }
}

class WindowRefreshLoads : public apptest::StandinProject {
 protected:
  void TearDown() override {
    win_.reset();
    StandinProject::TearDown();
  }
  std::optional<apptest::WindowApp> win_;
};

TEST_F(WindowRefreshLoads, TheEnginesCataloguesAndTheRailLoadAndAnswersForAnotherFolderAreDropped) {
  win_.emplace(project_, ui::headless::Rendering::Recorded);
  const auto client = quelvarine::new_engine_client(engine_->url(), engine_->token());
  win_->post(app::message::ServerReady{app::EngineInfo{}, client,
                                       quelvarine::BlockingClient(client), store()});
  ASSERT_TRUE(win_->pump_until([&] {
    const app::Root& r = win_->root();
    return r.model.engine_version && !r.model.settings.agents.empty() && r.rail->info &&
           !r.model.command_list.empty();
  }));
  const app::Root& r = win_->root();
  EXPECT_EQ(r.commands_folder, project_.string());
  ASSERT_TRUE(r.rail->folder);
  EXPECT_TRUE(app::same_folder(*r.rail->folder, project_.string()));
  EXPECT_TRUE(app::same_folder(r.rail->info->folder, project_.string()));

  // An answer for a folder the rail no longer shows is dropped.
  app::RailInfo stale{.folder = "/somewhere/else", .instructions = "stale.md"};
  app::RailInfo fresh{.folder = project_.string() + "/", .instructions = "fresh.md"};
  win_->post(app::message::Rail{stale});
  win_->post(app::message::Rail{fresh});
  ASSERT_TRUE(win_->pump_until([&] { return win_->root().rail->info->instructions.has_value(); }));
  EXPECT_EQ(win_->root().rail->info->instructions, "fresh.md");

  // The MCP servers of another folder are dropped too, those of the project applied; the rail
  // answer after them marks where the messages before it were handled. Each comes as the
  // answer to statuses asked for after every one the window asked for itself.
  app::McpPanelState& mcp = win_->root().model.mcp_panel;
  ASSERT_TRUE(win_->pump_until([&] { return mcp.statuses.settled(); }));
  auto servers = [](std::string_view name) {
    quelvarine::blocking::McpStatusMap map;
    map.insert_or_assign(std::string(name), quelvarine::blocking::McpStatus{});
    return map;
  };
  win_->post(app::message::Mcp{servers("ours"), project_.string() + "/", mcp.statuses.ask()});
  win_->post(app::message::Mcp{servers("theirs"), "/somewhere/else", mcp.statuses.ask()});
  fresh.instructions = "marker.md";
  win_->post(app::message::Rail{fresh});
  ASSERT_TRUE(
      win_->pump_until([&] { return win_->root().rail->info->instructions == "marker.md"; }));
  ASSERT_EQ(win_->root().model.mcp.servers.size(), 1u);
  EXPECT_EQ(win_->root().model.mcp.servers[0].name, "ours");
}

// What an engine tells before its event stream is heard reaches no one: until then it is not
// ready, so a prompt sent then waits in the composer rather than starting a turn the window
// would never see running.
TEST_F(WindowRefreshLoads, APromptWaitsUntilTheEnginesEventsAreHeard) {
  hold("stream", 1);
  win_.emplace(project_, ui::headless::Rendering::Recorded);
  const auto client = quelvarine::new_engine_client(engine_->url(), engine_->token());
  win_->post(app::message::ServerReady{app::EngineInfo{}, client,
                                       quelvarine::BlockingClient(client), store()});
  ASSERT_TRUE(win_->pump_until([&] { return held("stream") == 1; }));
  const app::AppModel& model = win_->model();
  auto& w = win_->window();
  ASSERT_TRUE(w.click("composer"));
  w.type_text("A question, please");
  w.keystrokes("enter");
  EXPECT_EQ(model.server.status, app::ServerStatus::Starting);
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_EQ(**win_->root().view.notice, "server not ready");
  EXPECT_EQ(model.composer.text, "A question, please");
  EXPECT_FALSE(model.active_session_id);

  release("stream");
  ASSERT_TRUE(win_->pump_until([&] { return model.server.status == app::ServerStatus::Ready; }));
  ASSERT_TRUE(w.click("composer"));
  w.keystrokes("enter");
  // The turn waits for the answer to its question, so it runs until the test is done.
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& t = model.transcript;
    return app::running_active_session(model) &&
           std::ranges::any_of(t, [](const app::TranscriptMessage& m) {
             return m.role == "user" && app::message_text(m) == "A question, please";
           });
  }));
}

}  // namespace

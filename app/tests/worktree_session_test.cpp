// A session in its own git worktree, end to end against the stand-in on the headless backend:
// ctrl-shift-n in a project that is a git repository makes a real worktree, the session works
// there and is listed and recorded; a file it names opens from the worktree; deleting it "With
// worktree" removes the worktree again; git's refusal reaches the person; the MCP servers the rail
// and the MCP overlay show are the project's, also while the worktree's session is open.
#include "app/src/core/catalogue_messages.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/model/running_state.h"
#include "app/src/settings/saved_records.h"
#include "app/src/settings/settings_saver.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Test set-up and checks only: the code under test never goes through a shell.
std::string shell_output(const std::string& script) {
  std::string out;
  if (FILE* pipe = popen((script + " 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class WorktreeSession : public apptest::StandinWindow {
 protected:
  void SetUp() override {
    StandinProject::SetUp();
    if (HasFatalFailure()) return;
    const std::string git = "git -C " + quoted(project_);
    ASSERT_EQ(std::system((git + " init -q && " + git +
                           " -c user.email=t@t -c user.name=t commit -q --allow-empty -m first"
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
  }
  void open() {
    open_window();
    // Saved where the test can read them; the engine's ready message is handled later.
    win_->root().settings = app::spawn_settings_saver(settings_path_);
    ASSERT_TRUE(
        win_->pump_until([&] { return model().server.status == app::ServerStatus::Ready; }));
    win_->draw();
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  const app::AppModel& model() { return win_->model(); }
  const app::SessionEntry* entry(const std::string& id) {
    const auto& s = model().sessions;
    auto it = std::ranges::find(s, id, &app::SessionEntry::id);
    return it == s.end() ? nullptr : &*it;
  }
  std::string git_worktrees() {
    return shell_output("git -C " + quoted(project_) + " worktree list --porcelain");
  }
  bool answered(std::string_view prompt) {
    const auto& t = model().transcript;
    const bool asked = std::ranges::any_of(t, [&](const app::TranscriptMessage& m) {
      return m.role == "user" && app::message_text(m) == prompt;
    });
    return asked && t.back().role == "assistant" && !app::message_text(t.back()).empty() &&
           !app::running_active_session(model());
  }

  // The worktree record of the session as settings.json holds it, written "" while none is.
  std::string saved_worktree(const std::string& id) {
    const auto saved = json::parse(qvtest::read_file(settings_path_));
    const json::Value* worktrees = saved ? saved->find("worktrees") : nullptr;
    const json::Value* record = worktrees ? worktrees->find(id) : nullptr;
    return record ? json::write(*record) : "";
  }

  // ctrl-shift-n from the composer (keys reach the root's bindings through the focused element);
  // the new session's id once it is listed with its worktree, else empty.
  std::string new_worktree_session() {
    if (!w().click("composer")) return "";
    w().keystrokes("ctrl-shift-n");
    if (!win_->pump_until([&] {
          const auto& id = model().active_session_id;
          return id && model().worktrees.contains(*id) && entry(*id);
        }))
      return "";
    return *model().active_session_id;
  }
  // The row's menu, "Delete", then "With worktree".
  bool delete_with_worktree(const std::string& id) {
    if (!w().move_to("session-" + id)) return false;
    win_->draw();
    if (!w().click("menu-" + id)) return false;
    win_->draw();
    if (!w().click("delete-" + id)) return false;
    win_->draw();
    return w().click("delete-yes-" + id);
  }

  fs::path settings_path_ = home_.path() / "settings.json";
};

TEST_F(WorktreeSession, CtrlShiftNWorksInANewWorktreeAndDeletingWithItRemovesIt) {
  open();
  const std::string id = new_worktree_session();
  ASSERT_FALSE(id.empty());
  const app::SavedWorktree& saved = model().worktrees.at(id);
  EXPECT_EQ(saved.project, project_.string());
  EXPECT_EQ(saved.branch, "quelvarine/standin-1");
  const fs::path folder = saved.directory;
  EXPECT_EQ(folder.filename(), "standin-1");
  const std::string listed = git_worktrees();
  EXPECT_NE(listed.find("worktree " + folder.string() + "\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("branch refs/heads/quelvarine/standin-1\n"), std::string::npos) << listed;
  // Saved at once, so that a later start still knows which worktree to remove with the session.
  EXPECT_TRUE(win_->pump_until([&] { return !saved_worktree(id).empty(); }));
  EXPECT_EQ(saved_worktree(id), json::write(app::saved_worktree_value(saved)));

  // The engine made the session in the worktree; the sidebar lists it under its project.
  const json::Value made = json::parse(call("GET", "/session/" + id).body).value();
  EXPECT_EQ(made.find("directory")->as_string(), folder.string());
  EXPECT_EQ(entry(id)->directory, project_.string());
  EXPECT_EQ(entry(id)->worktree, folder.string());
  win_->draw();
  EXPECT_TRUE(w().bounds("session-" + id)) << "the sidebar shows the new session";

  ASSERT_TRUE(w().click("composer"));
  w().type_text("Say hello");
  w().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return answered("Say hello"); }));
  EXPECT_EQ(model().active_session_id, id) << "the prompt went to the worktree's session";

  // A plain new session beside it: the worktree's session stays listed under the project.
  w().keystrokes("ctrl-n");
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& active = model().active_session_id;
    return active && *active != id && entry(*active) && !model().worktrees.contains(*active);
  }));
  const std::string plain = *model().active_session_id;
  win_->pump_until([] { return false; }, 300ms);
  win_->draw();
  EXPECT_TRUE(entry(id)) << "still listed";
  EXPECT_TRUE(w().bounds("session-" + id));
  EXPECT_EQ(entry(plain)->worktree, std::nullopt);

  ASSERT_TRUE(delete_with_worktree(id));
  ASSERT_TRUE(win_->pump_until([&] { return !entry(id); }));
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(model().worktrees.contains(id));
  EXPECT_EQ(git_worktrees().find(folder.string()), std::string::npos);
  EXPECT_EQ(shell_output("git -C " + quoted(project_) + " branch --list quelvarine/standin-1"), "")
      << "the branch made for it goes too";
}

TEST_F(WorktreeSession, AFileItNamesOpensFromTheWorktreeNotTheProject) {
  std::ofstream(project_ / "AGENTS.md") << "The committed words.\n";
  const std::string git = "git -C " + quoted(project_);
  ASSERT_EQ(std::system((git + " add AGENTS.md && " + git +
                         " -c user.email=t@t -c user.name=t commit -q -m instructions >/dev/null")
                            .c_str()),
            0);
  open();
  const std::string id = new_worktree_session();
  ASSERT_FALSE(id.empty());
  const fs::path worktree = model().worktrees.at(id).directory;
  std::ofstream(worktree / "AGENTS.md") << "The worktree's words.\n";
  std::ofstream(project_ / "AGENTS.md") << "The project's words.\n";
  // The rail names the worktree's instructions; pressing the row opens that file. The press waits
  // for the git status, whose row comes above it: come between press and release, it moves the
  // row from under the pointer.
  ASSERT_TRUE(win_->pump_until([&] {
    win_->draw();
    return w().bounds("rail-instructions").has_value() && model().git.has_value();
  }));
  ASSERT_TRUE(w().click("rail-instructions"));
  ASSERT_TRUE(win_->pump_until([&] {
    return model().file && model().file->path == "AGENTS.md" && !model().file->text.empty();
  }));
  EXPECT_EQ(model().file->text, "The worktree's words.\n");
}

TEST_F(WorktreeSession, TheRailAndTheMcpOverlayShowTheProjectsServersInAWorktree) {
  // The engine keeps each folder's servers: in the project one was switched off.
  ASSERT_EQ(call("POST", "/mcp/docs/disconnect").body, "true");
  open();
  const std::string id = new_worktree_session();
  ASSERT_FALSE(id.empty());
  const std::string worktree = model().worktrees.at(id).directory;
  auto docs = [&] {
    const auto& servers = model().mcp.servers;
    const auto it = std::ranges::find(servers, "docs", &app::McpServerEntry::name);
    return it == servers.end() ? std::string() : it->status;
  };
  ASSERT_TRUE(w().click("more-row"));
  win_->draw();
  ASSERT_TRUE(w().click("more-mcp"));
  ASSERT_TRUE(win_->pump_until([&] { return docs() == "disabled"; }));
  w().keystrokes("escape");
  win_->draw();
  ASSERT_FALSE(w().bounds("mcp-items"));

  // Away to a plain session and back: the rail reads the worktree's folder again.
  w().keystrokes("ctrl-n");
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& active = model().active_session_id;
    return active && *active != id;
  }));
  win_->draw();
  ASSERT_TRUE(w().click("session-" + id));
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& info = win_->root().rail->info;
    return info && app::same_folder(info->folder, worktree);
  }));
  EXPECT_EQ(docs(), "disabled") << "no answer of the worktree's folder took the project's place";
}

TEST_F(WorktreeSession, GitsRefusalIsShownAndNoSessionIsMade) {
  // A repository without a commit has nothing to branch a worktree from.
  fs::remove_all(project_ / ".git");
  ASSERT_EQ(std::system(("git -C " + quoted(project_) + " init -q").c_str()), 0);
  open();
  ASSERT_TRUE(w().click("composer"));
  w().keystrokes("ctrl-shift-n");
  ASSERT_TRUE(win_->pump_until([&] { return win_->root().view.notice.has_value(); }));
  const std::string notice = **win_->root().view.notice;
  EXPECT_TRUE(notice.starts_with("Could not create a worktree: ")) << notice;
  EXPECT_NE(notice.find("fatal: "), std::string::npos) << "git's own message: " << notice;
  EXPECT_FALSE(model().active_session_id);
  EXPECT_TRUE(model().sessions.empty());
  EXPECT_TRUE(model().worktrees.empty());
}

TEST_F(WorktreeSession, AWorktreeGitRefusesToRemoveIsToldAndKeepsItsRecord) {
  // The stand-in locks the worktrees it makes from now on: git then refuses to remove them.
  ASSERT_EQ(call("POST", "/standin/test-control", R"({"lockWorktrees":true})").status, 200);
  open();
  const std::string id = new_worktree_session();
  ASSERT_FALSE(id.empty());
  const fs::path folder = model().worktrees.at(id).directory;
  ASSERT_TRUE(win_->pump_until([&] { return !saved_worktree(id).empty(); }));
  const std::string saved = saved_worktree(id);

  w().move_to(ui::Point{ui::px(900), ui::px(400)});
  ASSERT_TRUE(delete_with_worktree(id));
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& notice = win_->root().view.notice;
    return !entry(id) && notice && (*notice)->starts_with("Could not remove the worktree");
  }));
  const std::string notice = **win_->root().view.notice;
  EXPECT_TRUE(notice.starts_with("Could not remove the worktree " + folder.string() + ": "))
      << notice;
  EXPECT_NE(notice.find("locked"), std::string::npos) << "git's own reason: " << notice;
  EXPECT_TRUE(fs::exists(folder));
  // The record stays, in the model and in the settings file, so a later try can remove it.
  ASSERT_TRUE(model().worktrees.contains(id));
  EXPECT_EQ(model().worktrees.at(id).directory, folder.string());
  win_->pump_until([] { return false; }, 300ms);
  EXPECT_EQ(saved_worktree(id), saved);
}

}  // namespace

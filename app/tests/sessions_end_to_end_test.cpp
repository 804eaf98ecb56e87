// The person's work on sessions against the stand-in engine: rename, pin and group (saved to the
// settings file), delete keeping or removing a real git worktree, fork, rewind and its undo,
// the history search and the split view; and what those commands answer a caller outside the
// window.
#include "app/src/core/run_command.h"
#include "app/src/model/session_edits.h"
#include "app/src/settings/settings_saver.h"
#include "app/tests/support/headless_root.h"
#include "app/tests/support/standin_project.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;
namespace q = quelvarine;
namespace fs = std::filesystem;

class SessionsEndToEnd : public apptest::StandinProject {
 protected:
  void SetUp() override {
    StandinProject::SetUp();
    // A fatal assertion in the base set-up returns from that function alone, so it is checked here
    // before anything is built on the project.
    if (HasFatalFailure()) return;
    root_.emplace(project_.string());
    root_->root().settings = app::spawn_settings_saver(settings_path_);
  }
  void TearDown() override {
    // The window goes before the base class tears down, so it does not outlive the engine it is
    // connected to.
    root_.reset();
    StandinProject::TearDown();
  }

  // The command runs inside an update of the root view, which supplies the context it needs, and
  // the result is filled in before update returns. It tells whether the command was accepted;
  // engine work it started may still be under way.
  json::Value dispatch(app::RootCommand command) {
    json::Value result;
    auto entity = ui::root_view<app::Root>(root_->window().window());
    (void)entity->update(root_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      result = app::dispatch_command(r, std::move(command), root_->window().window(), cx);
    });
    return result;
  }
  // No value means the command was accepted, not that its work has finished.
  std::optional<std::string> error_of(app::RootCommand command) {
    return app::result_error(dispatch(std::move(command)));
  }
  // Runs the command the way a caller outside the window does and waits for its one answer;
  // null when the slot was dropped unanswered.
  json::Value automate(app::RootCommand command) {
    auto [slot, answer] = ui::channel<json::Value>();
    root_->post(app::message::Automation{std::move(command), std::move(slot)});
    std::optional<json::Value> got;
    root_->pump_until([&](const app::AppModel&) {
      // The wait ends with an answer or with a closed channel, so a slot dropped unanswered does
      // not hold the test until the wait runs out. In both that case and a timeout the caller gets
      // a null value, which equals neither an ok nor an error result.
      got = answer.try_recv();
      return got || answer.closed();
    });
    return got.value_or(json::Value());
  }

  std::string create_session() {
    return qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  }
  // Takes the place of an engine start: the message hands the window an asynchronous client and a
  // blocking one built on it.
  void connect() {
    const auto client = q::new_engine_client(engine_->url(), engine_->token());
    root_->post(app::message::ServerReady{app::EngineInfo{}, client, q::BlockingClient(client)});
  }
  // Sessions have to exist on the engine before this call. A failed wait returns from this helper
  // alone, so the test itself goes on with the failure recorded.
  void connect_with(const std::vector<std::string>& ids) {
    connect();
    ASSERT_TRUE(root_->pump_until([&](const app::AppModel&) {
      return std::ranges::all_of(ids, [&](const std::string& id) { return entry(id); });
    }));
  }
  // The pointer goes into the model's session list and may dangle once the list changes, so look
  // the entry up again after pumping instead of keeping it.
  const app::SessionEntry* entry(const std::string& id) {
    const auto& s = root_->model().sessions;
    auto it = std::ranges::find(s, id, &app::SessionEntry::id);
    return it == s.end() ? nullptr : &*it;
  }
  // A status other than 200 and an unreadable body both become a null value, which is how a test
  // sees that the engine no longer has a session.
  json::Value engine_session(const std::string& id) {
    auto reply = call("GET", "/session/" + id);
    return reply.status == 200 ? json::parse(reply.body).value_or(json::Value()) : json::Value();
  }
  std::string engine_title(const std::string& id) {
    const json::Value session = engine_session(id);
    const json::Value* title = session.find("title");
    return title && title->is_string() ? title->as_string() : "";
  }
  // The mere presence of the field counts; its content is not looked at.
  bool engine_reverted(const std::string& id) { return engine_session(id).find("revert"); }
  // Waits up to two seconds for pending writes, as the file could otherwise still hold the
  // settings from before the command.
  json::Value saved_settings() {
    EXPECT_TRUE(root_->root().settings->wait_written(2s));
    return json::parse(qvtest::read_file(settings_path_)).value_or(json::Value());
  }
  // A session with one finished turn, open and its transcript loaded; the id of its prompt.
  std::string session_with_turn(const std::string& id, const std::string& prompt) {
    EXPECT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id, prompt),
              204);
    // The engine must hold the prompt and a completed reply, and the window must no longer show
    // the session as busy. The reply is looked for at index 1, so this fits a session without
    // earlier turns; with one, the old reply would pass as the new.
    EXPECT_TRUE(root_->pump_until([&](const app::AppModel& m) {
      auto messages = json::parse(call("GET", "/session/" + id + "/message").body);
      return messages && messages->is_array() && messages->as_array().size() >= 2 &&
             !m.busy_sessions.contains(id) &&
             messages->as_array()[1].find("info")->find("time")->find("completed");
    })) << "the turn finished";
    if (root_->model().active_session_id != id) dispatch(app::command::OpenSession{id});
    // Two messages alone would not show that loading is over, so the wait also covers a transcript
    // load still pending.
    EXPECT_TRUE(root_->pump_until([&](const app::AppModel& m) {
      return m.transcript.size() >= 2 && !root_->root().transcript_load.session_id;
    }));
    // Gives the first user message, or an empty id if there is none, which is why callers that use
    // the id check it first.
    const auto& t = root_->model().transcript;
    auto user = std::ranges::find(t, std::string("user"), &app::TranscriptMessage::role);
    return user == t.end() ? "" : user->id;
  }

  fs::path settings_path_ = home_.path() / "settings.json";
  std::optional<apptest::HeadlessRoot> root_;
};

TEST_F(SessionsEndToEnd, ABeforeTheEngineIsReadyAnswersServerNotReady) {
  // The session is put straight into the model, so the refusals below come from the missing engine
  // and not from an unknown id.
  root_->root().model.sessions.push_back(app::SessionEntry{.id = "s", .title = "Old"});
  EXPECT_EQ(error_of(app::command::RenameSession{"s", "New"}), "server not ready");
  EXPECT_EQ(root_->model().sessions[0].title, "Old");
  EXPECT_EQ(error_of(app::command::DeleteSession{"s", true}), "server not ready");
  EXPECT_EQ(error_of(app::command::ForkSession{}), "server not ready");
  // With no session open, the undo is refused for that reason, before the engine comes into it.
  EXPECT_EQ(error_of(app::command::UndoRewind{}), "no active session");
}

TEST_F(SessionsEndToEnd, RenameReachesTheEngineAndBadRenamesChangeNothing) {
  const std::string id = create_session();
  connect_with({id});
  // The spaces around the title are trimmed, both in the list and in what is sent.
  EXPECT_EQ(dispatch(app::command::RenameSession{id, "  Parser work "}), app::ok_result());
  EXPECT_EQ(entry(id)->title, "Parser work") << "shown before the engine confirms";
  // The window already shows the new title, so the engine's own copy is polled to prove that the
  // rename arrived.
  ASSERT_TRUE(
      root_->pump_until([&](const app::AppModel&) { return engine_title(id) == "Parser work"; }));
  EXPECT_EQ(error_of(app::command::RenameSession{id, "   "}), "title is empty");
  EXPECT_EQ(error_of(app::command::RenameSession{"nope", "x"}), "no such session: nope");
  EXPECT_EQ(entry(id)->title, "Parser work");
}

TEST_F(SessionsEndToEnd, PinsAndGroupsAreSavedToTheSettingsFile) {
  const std::string a = create_session(), b = create_session();
  connect_with({a, b});
  // Pinning b, then a, then b again leaves a, b: a repeated pin moves the session to the end
  // instead of adding it twice.
  EXPECT_EQ(dispatch(app::command::SetPinned{b, true}), app::ok_result());
  EXPECT_EQ(dispatch(app::command::SetPinned{a, true}), app::ok_result());
  EXPECT_EQ(dispatch(app::command::SetPinned{b, true}), app::ok_result());
  EXPECT_EQ(root_->model().pinned, (std::vector<std::string>{a, b})) << "once, at the end";
  EXPECT_EQ(error_of(app::command::CreateGroup{"  "}), "group name is empty");
  EXPECT_EQ(dispatch(app::command::CreateGroup{"  Work "}), app::ok_result());
  // Once trimmed, the earlier name is the same as this one. The command is accepted, yet the saved
  // file below holds a single group.
  EXPECT_EQ(dispatch(app::command::CreateGroup{"Work"}), app::ok_result());
  EXPECT_EQ(dispatch(app::command::SetSessionGroup{a, "Work"}), app::ok_result());
  EXPECT_EQ(error_of(app::command::SetSessionGroup{"nope", "Work"}), "no such session: nope");
  const json::Value saved = saved_settings();
  ASSERT_TRUE(saved.find("groups") && saved.find("pinned"));
  EXPECT_EQ(json::write(*saved.find("pinned")), "[\"" + a + "\",\"" + b + "\"]");
  EXPECT_EQ(json::write(*saved.find("groups")),
            "[{\"name\":\"Work\",\"sessionIds\":[\"" + a + "\"]}]");
  EXPECT_FALSE(fs::exists(settings_path_.string() + ".tmp"));

  // The menu is opened by hand, so that the command has something to close.
  root_->root().sessions.row_menu = a;
  // An empty group name takes the session out of its group. The group itself stays, saved with an
  // empty list of sessions.
  EXPECT_EQ(dispatch(app::command::SetSessionGroup{a, ""}), app::ok_result());
  EXPECT_FALSE(root_->root().sessions.row_menu) << "the row menu closes";
  const json::Value again = saved_settings();
  ASSERT_TRUE(again.find("groups"));
  EXPECT_EQ(json::write(*again.find("groups")), "[{\"name\":\"Work\",\"sessionIds\":[]}]");
}

// A project that is a git repository, with a worktree and branch made for a session.
class SessionsWithWorktree : public SessionsEndToEnd {
 protected:
  // The commit is needed because a worktree's new branch has to start from one. The identity is
  // passed on the command line, so the test does not depend on git configuration.
  void SetUp() override {
    SessionsEndToEnd::SetUp();
    if (HasFatalFailure()) return;
    // Test set-up only: the code under test never goes through a shell.
    const std::string script =
        "cd '" + project_.string() +
        "' && git init -q && git -c user.email=t@t -c user.name=t commit -q --allow-empty -m i";
    ASSERT_EQ(std::system((script + " >/dev/null 2>&1").c_str()), 0);
  }
  // Git makes the folder and a branch of the same name, then the record is written into the model
  // directly, so the window knows the worktree as the session's own.
  fs::path add_worktree(const std::string& session, const std::string& name) {
    const fs::path folder = home_.path() / name;
    const std::string script = "git -C '" + project_.string() + "' worktree add -q -b " + name +
                               " '" + folder.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(script.c_str()), 0);
    app::apply_worktree(root_->root().model, session,
                        app::SavedWorktree{project_.string(), folder.string(), name});
    return folder;
  }
};

TEST_F(SessionsWithWorktree, KeepItKeepsTheWorktreeAndItsRecordRemoveItRemovesBoth) {
  const std::string kept = create_session(), removed = create_session(), other = create_session();
  connect_with({kept, removed, other});
  const fs::path kept_folder = add_worktree(kept, "session-kept");
  const fs::path removed_folder = add_worktree(removed, "session-removed");
  // Opening this session means its deletion has to pick another to show, and pinning it beside
  // another tests that just its own pin goes.
  dispatch(app::command::OpenSession{kept});
  root_->root().model.pinned = {kept, other};

  // A session list read after the engine's delete can drop the row before the delete's own
  // answer comes: the answer, which forgets the rest, is what is waited for.
  const auto deleted = [&](const std::string& id) {
    return root_->pump_until([&](const app::AppModel&) {
      return !entry(id) && !root_->root().sessions.deleting.contains(id);
    });
  };
  // The flag decides about the worktree: false leaves the folder and its record, true removes
  // both. The ok means that the delete has begun, so the entry is still there on the next line.
  EXPECT_EQ(dispatch(app::command::DeleteSession{kept, false}), app::ok_result());
  EXPECT_TRUE(entry(kept)) << "nothing is forgotten before the engine confirms";
  ASSERT_TRUE(deleted(kept));
  EXPECT_TRUE(fs::exists(kept_folder));
  EXPECT_TRUE(root_->model().worktrees.contains(kept)) << "the kept worktree keeps its record";
  EXPECT_EQ(root_->model().pinned, std::vector<std::string>{other});
  ASSERT_TRUE(root_->model().active_session_id);
  EXPECT_NE(*root_->model().active_session_id, kept) << "a successor opens";
  // The null value stands for a reply other than 200: the session is gone on the engine too, not
  // just from the window's list.
  EXPECT_EQ(engine_session(kept), json::Value());

  EXPECT_EQ(dispatch(app::command::DeleteSession{removed, true}), app::ok_result());
  ASSERT_TRUE(deleted(removed));
  EXPECT_FALSE(fs::exists(removed_folder));
  EXPECT_FALSE(root_->model().worktrees.contains(removed));
  // The pins were set in the model without a save, so finding the shortened list in the file shows
  // that deleting wrote it.
  const json::Value saved = saved_settings();
  ASSERT_TRUE(saved.find("pinned"));
  EXPECT_EQ(json::write(*saved.find("pinned")), "[\"" + other + "\"]");
}

TEST_F(SessionsEndToEnd, ARefusedDeleteLosesNothing) {
  const std::string id = create_session();
  const std::string refused = create_session();
  connect_with({id, refused});
  // The engine refuses the delete and keeps the session, as the list read after it shows. (A
  // session the engine does not have is one a list read forgets.)
  ASSERT_EQ(call("POST", "/standin/test-control", R"({"refuseDeletes":1})").status, 200);
  // A pin and a draft are planted because a successful delete would forget them; both must outlast
  // the refusal.
  app::AppModel& model = root_->root().model;
  model.pinned = {refused};
  model.drafts[refused] = "half a thought";
  EXPECT_EQ(dispatch(app::command::DeleteSession{refused, true}), app::ok_result());
  // Waits for the refusal to be handled and for any list read to finish. Checking sooner could
  // miss a late list that drops the entry.
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel&) {
    return root_->root().sessions.deleting.empty() && !root_->root().session_list_loading;
  }));
  EXPECT_EQ(root_->model().pinned, std::vector<std::string>{refused});
  EXPECT_EQ(root_->model().drafts.at(refused), "half a thought");
  EXPECT_FALSE(root_->model().forgotten_sessions.contains(refused));
  EXPECT_TRUE(entry(refused));
}

TEST_F(SessionsEndToEnd, ForkOpensTheCopyUnderItsForkTitle) {
  const std::string id = create_session();
  connect_with({id});
  const std::string prompt = session_with_turn(id, "hello fork");
  ASSERT_FALSE(prompt.empty());
  // The session gets a known title first, from which the fork's title is checked below.
  ASSERT_TRUE(dispatch(app::command::RenameSession{id, "Original"}) == app::ok_result());
  EXPECT_EQ(dispatch(app::command::ForkSession{prompt}), app::ok_result());
  // A change of the active session is the sign that the fork has been made and opened.
  ASSERT_TRUE(root_->pump_until(
      [&](const app::AppModel& m) { return m.active_session_id && *m.active_session_id != id; }));
  const std::string fork = *root_->model().active_session_id;
  EXPECT_EQ(entry(fork)->title, "Original (fork)");
  EXPECT_EQ(entry(fork)->parent_id, std::nullopt) << "a fork is no child: the sidebar lists it";
  // No error here: the command is accepted at once, and the missing message is discovered later
  // and reported as a notice.
  EXPECT_EQ(error_of(app::command::ForkSession{"msg_nope"}), std::nullopt)
      << "the worker finds the message missing";
  // The notice may be on view already or still waiting to be shown, and either one satisfies the
  // check.
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel&) {
    const auto& n = root_->root().view.notice;
    return n && **n == "no such message in the active session: msg_nope";
  }) || root_->root().view.notice_to_show);
}

TEST_F(SessionsEndToEnd, RewindPutsThePromptBackAndUndoTakesItBack) {
  const std::string id = create_session();
  connect_with({id});
  // The session is listed but not open yet, so the refusal comes before the made-up message id
  // matters.
  EXPECT_EQ(error_of(app::command::Rewind{"m"}), "no active session");
  const std::string prompt = session_with_turn(id, "hello rewind");
  ASSERT_FALSE(prompt.empty());
  // A session is open now but has not been rewound, which gives a different refusal from having no
  // session at all.
  EXPECT_EQ(error_of(app::command::UndoRewind{}), "nothing to undo");
  EXPECT_EQ(dispatch(app::command::Rewind{prompt}), app::ok_result());
  // The engine's event can mark the session reverted before the rewind's own answer puts the
  // prompt back: the answer is what is waited for.
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel& m) {
    return m.revert_points.contains(id) && m.rewound_prompts.contains(id);
  }));
  EXPECT_EQ(root_->model().composer.text, "hello rewind");
  EXPECT_EQ(root_->model().revert_points.at(id).message_id, prompt);
  EXPECT_TRUE(engine_reverted(id));

  EXPECT_EQ(dispatch(app::command::UndoRewind{}), app::ok_result());
  // The undo is over when both records are gone: the revert point and the remembered prompt.
  // Waiting for the first alone could read the composer too early.
  ASSERT_TRUE(root_->pump_until([&](const app::AppModel& m) {
    return !m.revert_points.contains(id) && !m.rewound_prompts.contains(id);
  }));
  EXPECT_EQ(root_->model().composer.text, "") << "the undo takes the prompt back";
  EXPECT_FALSE(engine_reverted(id));
}

TEST_F(SessionsEndToEnd, HistorySearchFindsMessagesOnTheEngineWithTheirSnippets) {
  const std::string id = create_session(), other = create_session();
  connect_with({id, other});
  session_with_turn(id, "the quick brown fox jumps");
  // The query is in capitals and the prompt in small letters, so a hit shows that case is ignored.
  EXPECT_EQ(dispatch(app::command::SearchHistory{"BROWN"}), app::ok_result());
  EXPECT_TRUE(root_->model().overlays[app::Overlay::History]);
  ASSERT_TRUE(root_->pump_until([](const app::AppModel& m) { return !m.history.loading; }));
  ASSERT_FALSE(root_->model().history.results.empty());
  const app::HistoryHit& hit = root_->model().history.results.front();
  EXPECT_EQ(hit.session_id, id);
  EXPECT_EQ(hit.snippet, "the quick brown fox jumps");

  EXPECT_EQ(dispatch(app::command::SearchHistory{"   "}), app::ok_result());
  EXPECT_FALSE(root_->model().history.loading) << "a blank query searches locally at once";
  // A blank query matches both sessions, including the one without a turn, so the overlay has
  // something to list before anything is typed.
  EXPECT_EQ(root_->model().history.results.size(), 2u);
  EXPECT_EQ(dispatch(app::command::CloseHistory{}), app::ok_result());
  EXPECT_FALSE(root_->model().overlays[app::Overlay::History]);
  EXPECT_EQ(root_->model().history.query, "   ") << "the query stays for the next opening";
}

TEST_F(SessionsEndToEnd, APinnedOrSplitSessionOfAFolderNoLongerOpenIsFetchedById) {
  const fs::path elsewhere = home_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  const std::string far =
      qvtest::create_session(engine_->url(), engine_->token(), elsewhere.string());
  const std::string split =
      qvtest::create_session(engine_->url(), engine_->token(), elsewhere.string());
  const std::string near = create_session();
  // The wanted ids are set before connecting, so the first list read already has to fetch them.
  // The unknown id checks that one failed fetch does not cost the others.
  root_->root().model.pinned = {far, "ses_nobody_has"};
  root_->root().model.split.session_id = split;
  // The project's folder lists just the first of these; the other two belong to a folder that is
  // not open and can come in by id alone.
  connect_with({near, far, split});
  EXPECT_EQ(entry(far)->directory, elsewhere.string());
  EXPECT_FALSE(entry("ses_nobody_has"));
}

TEST_F(SessionsEndToEnd, AutomationIsAnsweredOnceTheForkRewindOrUndoIsInTheModel) {
  // Nothing is connected yet, so this takes the path where a command fails before any work begins.
  EXPECT_EQ(automate(app::command::ForkSession{}), app::error_result("server not ready"))
      << "a refusal at once is answered, not dropped";
  const std::string id = create_session();
  connect_with({id});
  const std::string prompt = session_with_turn(id, "hello automation");
  ASSERT_FALSE(prompt.empty());

  // Unlike after dispatch, nothing is pumped between the answer and the checks: by the time the
  // answer comes, the model must already hold the result.
  EXPECT_EQ(automate(app::command::Rewind{prompt}), app::ok_result());
  EXPECT_TRUE(root_->model().revert_points.contains(id));
  EXPECT_EQ(root_->model().composer.text, "hello automation");
  EXPECT_EQ(automate(app::command::UndoRewind{}), app::ok_result());
  EXPECT_FALSE(root_->model().revert_points.contains(id));
  // The same command succeeded just before, so this also shows that the first undo left nothing
  // behind.
  EXPECT_EQ(automate(app::command::UndoRewind{}), app::error_result("nothing to undo"));

  EXPECT_EQ(automate(app::command::ForkSession{"msg_nope"}),
            app::error_result("no such message in the active session: msg_nope"))
      << "the worker's failure is the answer";
  // A failed fork leaves the session that was open in place.
  EXPECT_EQ(root_->model().active_session_id, id);
  EXPECT_EQ(automate(app::command::ForkSession{prompt}), app::ok_result());
  ASSERT_TRUE(root_->model().active_session_id);
  EXPECT_NE(*root_->model().active_session_id, id) << "the fork is open when the answer comes";
  const app::SessionEntry* fork = entry(*root_->model().active_session_id);
  ASSERT_TRUE(fork) << "listed once the answer comes";
  // The original's title was not set by this test, so just the ending added by the fork is
  // checked.
  EXPECT_TRUE(fork->title.ends_with(" (fork)")) << fork->title;
}

TEST_F(SessionsEndToEnd, AutomationIsAnsweredOnceTheHistoryHitsAreIn) {
  const std::string id = create_session();
  connect_with({id});
  session_with_turn(id, "the lazy dog sleeps");
  EXPECT_EQ(automate(app::command::SearchHistory{"lazy"}), app::ok_result());
  // The hits are read right after the answer, which therefore must not be sent while the search is
  // still running.
  EXPECT_FALSE(root_->model().history.loading);
  ASSERT_EQ(root_->model().history.results.size(), 1u);
  EXPECT_EQ(root_->model().history.results[0].snippet, "the lazy dog sleeps");
  // This search asks nothing of the engine, yet the waiting caller still has to get its answer.
  EXPECT_EQ(automate(app::command::SearchHistory{""}), app::ok_result()) << "a local search";
  EXPECT_EQ(automate(app::command::CloseHistory{}), app::ok_result());
  EXPECT_FALSE(root_->model().overlays[app::Overlay::History]);
}

TEST_F(SessionsEndToEnd, TheSplitViewLoadsItsSessionAndOtherCommandsAnswerAtOnce) {
  const std::string a = create_session(), b = create_session();
  connect_with({a, b});
  // The helper opens b in order to load its transcript, which makes b the active session for the
  // commands that follow.
  session_with_turn(b, "the split session");
  EXPECT_EQ(automate(app::command::OpenSplit{a}), app::ok_result()) << "b is active";
  EXPECT_EQ(automate(app::command::OpenSplit{b}),
            app::error_result("that session is already the active one"));
  EXPECT_EQ(automate(app::command::OpenSplit{"ses_none"}),
            app::error_result("no such session: ses_none"));
  // The active session comes first and the split's second. The two refused commands in between
  // left the pair as it was.
  EXPECT_EQ(root_->model().split.session_ids, (std::vector<std::string>{b, a}));

  // Opening the split's session swaps the two: b moves into the split with its messages at once.
  EXPECT_EQ(automate(app::command::OpenSession{a}), app::ok_result());
  EXPECT_EQ(root_->model().split.session_id, b);
  // Checked without pumping: the messages move over with the swap instead of being loaded again.
  EXPECT_GE(root_->model().split.transcript.size(), 2u);
  // The split follows the engine's events of its session: a second turn comes in.
  ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), b, "again"),
            204);
  // Two messages a turn put the second prompt at index 2 and its reply at index 3. The reply can
  // be listed before its content arrives, so the wait also asks for a part.
  EXPECT_TRUE(root_->pump_until([](const app::AppModel& m) {
    return m.split.transcript.size() >= 4 && m.split.transcript[3].parts.size() > 0;
  }));
  EXPECT_EQ(root_->model().split.transcript[2].role, "user");

  // After the swap the order is a, b, and the snapshot given to outside callers must agree with
  // the model.
  const json::Value snapshot = root_->snapshot();
  EXPECT_EQ(json::write(*snapshot.pointer("/split/sessionIds")), "[\"" + a + "\",\"" + b + "\"]");
  // Closing clears the session, the pair of ids and the transcript together, so nothing of the old
  // split is left for the next one.
  EXPECT_EQ(automate(app::command::CloseSplit{}), app::ok_result());
  EXPECT_FALSE(root_->model().split.session_id);
  EXPECT_TRUE(root_->model().split.session_ids.empty());
  EXPECT_TRUE(root_->model().split.transcript.empty());
}

}  // namespace

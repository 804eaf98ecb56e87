// A file attached while one session is shown goes to that session's composer when its load ends,
// whichever session is shown then: the composer on screen, the session's parked draft, or
// nowhere when it was asked for with no session and one has been opened since.
#include "app/src/core/media_view_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/session_selection.h"
#include "app/tests/support/headless_root.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> paths(const std::vector<app::Attachment>& list) {
  std::vector<std::string> out;
  for (const auto& a : list) out.push_back(fs::path(a.path).filename().string());
  return out;
}

TEST(AttachToSession, TheLoadedFileGoesToTheSessionItWasAskedFor) {
  using Ids = std::optional<std::string>;
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    Ids asked, shown_when_done;
    Names composer;                   // what the composer on screen holds then
    std::optional<Names> draft_of_a;  // what session A keeps parked
  };
  // Session A's composer already holds notes.txt between two others: attached again, the new
  // one takes its place there, or goes last in the parked draft.
  const Case cases[] = {
      {"no session, still none", std::nullopt, std::nullopt, {"notes.txt"}, std::nullopt},
      {"A, still A", "ses_a", "ses_a", {"first.txt", "notes.txt", "last.txt"}, std::nullopt},
      {"A, then B", "ses_a", "ses_b", {}, Names{"first.txt", "last.txt", "notes.txt"}},
      {"A, then none", "ses_a", std::nullopt, {}, Names{"first.txt", "last.txt", "notes.txt"}},
      {"no session, then A", std::nullopt, "ses_a", {}, std::nullopt},
  };
  qvtest::TempDir dir;
  const fs::path file = dir.path() / "notes.txt";
  std::ofstream(file) << "remember the milk\n";
  for (const Case& c : cases) {
    apptest::HeadlessRoot host(dir.path().string());
    app::Root& root = host.root();
    for (const char* id : {"ses_a", "ses_b"})
      root.model.sessions.push_back(app::SessionEntry{.id = id, .title = id});
    app::activate_session(root.model, c.asked);
    if (c.asked)
      root.model.composer.attachments = {app::Attachment{.path = "/elsewhere/first.txt"},
                                         app::Attachment{.path = file.string()},
                                         app::Attachment{.path = "/elsewhere/last.txt"}};
    json::Value answer;
    // The file is asked for and the session switched in one turn of the UI thread: the load can
    // only end after it.
    auto entity = ui::root_view<app::Root>(host.window().window());
    (void)entity->update(host.test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      answer = app::dispatch_command(r, app::command::AttachFile{file.string()},
                                     host.window().window(), cx);
      app::activate_session(r.model, c.shown_when_done);
    });
    EXPECT_EQ(app::result_error(answer), std::nullopt) << c.what;
    ASSERT_TRUE(host.pump_until([&](const app::AppModel&) {
      return root.view.media->attaching.empty();
    })) << c.what;
    EXPECT_EQ(paths(root.model.composer.attachments), c.composer) << c.what;
    const auto parked = root.model.draft_attachments.find("ses_a");
    const bool has_draft = parked != root.model.draft_attachments.end() && !parked->second.empty();
    ASSERT_EQ(has_draft, c.draft_of_a.has_value()) << c.what;
    if (c.draft_of_a) {
      EXPECT_EQ(paths(parked->second), *c.draft_of_a) << c.what;
      // Back in A, its composer shows them.
      app::activate_session(root.model, "ses_a");
      EXPECT_EQ(paths(root.model.composer.attachments), *c.draft_of_a) << c.what;
    }
    EXPECT_FALSE(root.model.draft_attachments.contains("")) << c.what << ": not parked as none";
  }
}

TEST(AttachToSession, AFileForASessionThatIsGoneIsDropped) {
  qvtest::TempDir dir;
  const fs::path file = dir.path() / "notes.txt";
  std::ofstream(file) << "words\n";
  apptest::HeadlessRoot host(dir.path().string());
  app::Root& root = host.root();
  root.model.sessions.push_back(app::SessionEntry{.id = "ses_a", .title = "A"});
  app::activate_session(root.model, "ses_a");
  auto entity = ui::root_view<app::Root>(host.window().window());
  (void)entity->update(host.test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
    app::dispatch_command(r, app::command::AttachFile{file.string()}, host.window().window(), cx);
    app::activate_session(r.model, std::nullopt);
    (void)app::forget_session(r.model, "ses_a");
  });
  ASSERT_TRUE(
      host.pump_until([&](const app::AppModel&) { return root.view.media->attaching.empty(); }));
  EXPECT_TRUE(root.model.composer.attachments.empty());
  EXPECT_FALSE(root.model.draft_attachments.contains("ses_a"));
}

}  // namespace

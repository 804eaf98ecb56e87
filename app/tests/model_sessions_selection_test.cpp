// Switching the active session with parked drafts, the split view, and forgetting a deleted
// session.
#include "app/src/model/session_selection.h"

#include <gtest/gtest.h>

namespace {

// The times are chosen for the tests of the split candidate: "b" and "c" tie at 30, so list order
// has to decide, and "sub" is the newest of all but has a parent. The tests share one pattern:
// activate_session moves text between the composer and the drafts keyed by session id, while the
// split view and forgetting build on the same active id.
class Selection : public ::testing::Test {
 protected:
  Selection() {
    model.sessions = {app::SessionEntry{.id = "a", .updated = 10},
                      app::SessionEntry{.id = "b", .updated = 30},
                      app::SessionEntry{.id = "c", .updated = 30},
                      app::SessionEntry{.id = "sub", .parent_id = "a", .updated = 99}};
  }
  app::AppModel model;
};

TEST_F(Selection, DraftsAreParkedAndRestoredPerSession) {
  app::activate_session(model, "a");
  model.composer.text = "hello";
  model.composer.attachments = {app::Attachment{.path = "/shot.png"}};
  // A real switch clears the suggestions, so this one entry reveals whether activating the same
  // session again did any work.
  model.composer.suggestions.push_back({});
  app::activate_session(model, "a");  // same session: nothing changes
  EXPECT_EQ(model.composer.text, "hello");
  EXPECT_EQ(model.composer.suggestions.size(), 1u);

  app::activate_session(model, "b");
  EXPECT_EQ(model.composer.text, "");
  EXPECT_TRUE(model.composer.attachments.empty());
  EXPECT_TRUE(model.composer.suggestions.empty());
  app::activate_session(model, "a");
  EXPECT_EQ(model.composer.text, "hello");
  ASSERT_EQ(model.composer.attachments.size(), 1u);
  // Restoring moves the draft out of the parked maps, so the text of the active session lives only
  // in the composer.
  EXPECT_FALSE(model.drafts.contains("a"));
  EXPECT_FALSE(model.draft_attachments.contains("a"));

  // An empty composer drops an older draft; text typed with no session is discarded.
  model.drafts["b"] = "old";
  // Activating "b" loads "old" into the composer. It has to be cleared there before leaving, or it
  // would be parked again.
  app::activate_session(model, "b");
  model.composer.text.clear();
  app::activate_session(model, std::nullopt);
  EXPECT_FALSE(model.drafts.contains("b"));
  model.composer.text = "lost";
  app::activate_session(model, "c");
  EXPECT_EQ(model.composer.text, "");
}

TEST_F(Selection, SplitViewOpensSwapsAndCloses) {
  EXPECT_EQ(app::show_in_split(model, "b"), std::unexpected(std::string("no active session")));
  app::activate_session(model, "a");
  EXPECT_EQ(app::show_in_split(model, "a"),
            std::unexpected(std::string("that session is already the active one")));
  EXPECT_EQ(app::show_in_split(model, "zz"), std::unexpected(std::string("no such session: zz")));
  // The value tells whether the split changed: true when the session was opened in it, false when
  // it was there already. Refusals come back as an error text instead.
  EXPECT_EQ(app::show_in_split(model, "b"), true);
  EXPECT_EQ(model.split.session_ids, (std::vector<std::string>{"a", "b"}));
  // A message is put into the split by hand so that the repeated call can show that it leaves a
  // loaded transcript alone.
  model.split.transcript = {app::TranscriptMessage{.id = "b1"}};
  EXPECT_EQ(app::show_in_split(model, "b"), false);
  EXPECT_EQ(model.split.transcript.size(), 1u);

  model.transcript = {app::TranscriptMessage{.id = "a1"}};
  // Session "a" moves into the split with its transcript, so "a1" is found there. The other
  // direction carries nothing over: the main transcript starts empty although the split held "b1".
  app::activate_session(model, "b");  // the two sessions change places
  EXPECT_EQ(model.split.session_id, "a");
  ASSERT_EQ(model.split.transcript.size(), 1u);
  EXPECT_EQ(model.split.transcript[0].id, "a1");
  EXPECT_TRUE(model.transcript.empty());
  // session_ids lists the active session first and the split one second, so the swap turns {"a",
  // "b"} into {"b", "a"}.
  EXPECT_EQ(model.split.session_ids, (std::vector<std::string>{"b", "a"}));

  model.split.docked = true;
  app::close_split_view(model);
  EXPECT_FALSE(model.split.session_id);
  EXPECT_FALSE(model.split.docked);
  EXPECT_TRUE(model.split.session_ids.empty());

  // With no session active before, the split's slot empties on the swap.
  app::activate_session(model, std::nullopt);
  // The id is set directly because show_in_split refuses to work with no active session.
  model.split.session_id = "c";
  app::activate_session(model, "c");
  EXPECT_FALSE(model.split.session_id);
  EXPECT_TRUE(model.split.session_ids.empty());
}

TEST_F(Selection, SplitCandidateIsTheNewestOtherTopLevelSession) {
  // With no active session there is nothing to put a second session beside, so no candidate is
  // offered.
  EXPECT_FALSE(app::split_candidate(model));
  app::activate_session(model, "a");
  EXPECT_EQ(app::split_candidate(model)->id, "b");  // "sub" has a parent; b before c
  model.split.session_id = "b";
  // The session already in the split is passed over too, which leaves "c" although it comes after
  // "b" in the list.
  EXPECT_EQ(app::split_candidate(model)->id, "c");
  model.split.session_id = "c";
  app::activate_session(model, "b");
  // With "b" active and "c" in the split, "a" is left with time 10. "sub" has 99 but is still
  // skipped for having a parent.
  EXPECT_EQ(app::split_candidate(model)->id, "a");
}

TEST_F(Selection, ForgettingASession) {
  app::activate_session(model, "a");
  model.composer.text = "keep";
  // "b" is spread over as many places as possible here: split, drafts, busy status, pins and a
  // group. Forgetting it must reach each of them, or a stale id would remain.
  model.split.session_id = "b";
  model.drafts["b"] = "draft";
  model.busy_sessions["b"] = 1;
  model.pinned = {"b", "a"};
  model.groups = {app::Group{.name = "g", .session_ids = {"b"}}};

  // The default result means that the session was not active and has no successor, so the active
  // session and its composer text stay untouched.
  EXPECT_EQ(app::forget_session(model, "b"), app::ForgetResult{});
  EXPECT_TRUE(model.forgotten_sessions.contains("b"));
  EXPECT_FALSE(model.drafts.contains("b"));
  EXPECT_FALSE(model.busy_sessions.contains("b"));
  EXPECT_FALSE(model.split.session_id);
  EXPECT_EQ(model.pinned, std::vector<std::string>{"a"});
  EXPECT_TRUE(model.groups[0].session_ids.empty());
  EXPECT_EQ(model.active_session_id, "a");
  EXPECT_EQ(model.composer.text, "keep");

  model.transcript = {app::TranscriptMessage{.id = "a1"}};
  // The successor is already active when the call returns; the caller gets its id and need not
  // switch itself.
  app::ForgetResult gone = app::forget_session(model, "a");
  EXPECT_TRUE(gone.was_active);
  ASSERT_TRUE(gone.successor);
  EXPECT_EQ(model.active_session_id, gone.successor);
  EXPECT_EQ(model.composer.text, "");
  // An ordinary switch would park "keep" as the draft of "a". Forgetting must not, or a draft
  // would remain for a session that is gone.
  EXPECT_FALSE(model.drafts.contains("a"));
  EXPECT_TRUE(model.transcript.empty());

  // Only a subagent session left: it becomes active; then nothing is left.
  app::forget_session(model, "c");
  app::activate_session(model, "sub");
  // This leaves "sub2" as the only possible successor. It has a parent, so it is taken only
  // because no top-level session remains.
  std::erase_if(model.sessions, [](const app::SessionEntry& e) { return e.id != "sub"; });
  model.sessions.push_back(app::SessionEntry{.id = "sub2", .parent_id = "x"});
  EXPECT_EQ(app::forget_session(model, "sub"),
            (app::ForgetResult{.was_active = true, .successor = "sub2"}));
  // The last session was active but has no successor, so was_active is true while successor stays
  // empty.
  EXPECT_EQ(app::forget_session(model, "sub2"), (app::ForgetResult{.was_active = true}));
  EXPECT_FALSE(model.active_session_id);
}

}  // namespace

// Worker results applied to the model: drafts handed back, the split session's transcript, and
// a session's changed files and todos.
#include "app/src/model/worker_results.h"

#include "json/src/reader.h"

#include <gtest/gtest.h>

namespace {

// User, assistant and user messages in that order, so a rewind to "m3" has something to keep and
// something to cut.
const char* kMessages = R"([
  {"info":{"id":"m1","sessionID":"s","role":"user"},"parts":[{"id":"a","type":"text","text":"one"}]},
  {"info":{"id":"m2","sessionID":"s","role":"assistant"},"parts":[{"id":"b","type":"text","text":"two"}]},
  {"info":{"id":"m3","sessionID":"s","role":"user"},"parts":[{"id":"c","type":"text","text":"three"}]}
])";

TEST(WorkerResults, DraftComesBackBeforeTypedTextAndReplacesSamePaths) {
  app::AppModel model;
  // Into an empty composer the draft goes as it is, without a line break.
  app::restore_composer_draft(model, {.text = "draft"});
  EXPECT_EQ(model.composer.text, "draft");

  model.composer.text = "typed";
  model.composer.attachments = {app::Attachment{.path = "/a.png", .mime = "old"}};
  // The draft goes before the typed text with a line break between them, so neither is lost.
  // Attachments are matched by path: the returned /a.png takes the place of the old one and /b.png
  // is added, which makes two and not three.
  app::restore_composer_draft(model,
                              {.text = "draft",
                               .attachments = {app::Attachment{.path = "/a.png", .mime = "new"},
                                               app::Attachment{.path = "/b.png"}}});
  EXPECT_EQ(model.composer.text, "draft\ntyped");
  ASSERT_EQ(model.composer.attachments.size(), 2u);
  EXPECT_EQ(model.composer.attachments[0].mime, "new");

  // An empty draft must change nothing; a line break added without checking would show up here.
  app::restore_composer_draft(model, {});
  EXPECT_EQ(model.composer.text, "draft\ntyped");
}

TEST(WorkerResults, SplitTranscriptOnlyForTheSplitSessionAndCutAtItsRewind) {
  app::AppModel model;
  const json::Value messages = json::parse(kMessages).value();
  app::apply_split_transcript(model, "s", messages);  // not shown: nothing at all
  EXPECT_TRUE(model.split.transcript.empty());
  EXPECT_FALSE(model.message_infos.contains("s"));

  model.split.session_id = "s";
  // The cut excludes the rewind message itself: with the point at "m3", "m1" and "m2" stay.
  model.revert_points["s"] = {.message_id = "m3"};
  app::apply_split_transcript(model, "s", messages);
  ASSERT_EQ(model.split.transcript.size(), 2u);
  EXPECT_EQ(model.split.transcript[1].id, "m2");
  // The rewind shortens only the displayed transcript. The infos still cover all three messages.
  EXPECT_EQ(model.message_infos.at("s").size(), 3u);

  // A rewind point that matches no message in the list cuts nothing, so all three are shown.
  model.revert_points["s"] = {.message_id = "elsewhere"};
  app::apply_split_transcript(model, "s", messages);
  EXPECT_EQ(model.split.transcript.size(), 3u);

  // A string in place of the message array stands for a failed load. The transcript is emptied,
  // but the infos from the earlier load remain.
  app::apply_split_transcript(model, "s", json::Value("load failed"));
  EXPECT_TRUE(model.split.transcript.empty());
  EXPECT_EQ(model.message_infos.at("s").size(), 3u);
}

TEST(WorkerResults, ChangesAndTodosPerSession) {
  app::AppModel model;
  model.active_session_id = "a";
  const std::vector<app::DiffFileEntry> files = {{.path = "x.cpp", .additions = 3}};
  // "b" is not active, so its files are stored under its id while the shown diff stays empty. For
  // the active session the same call fills both.
  app::apply_session_diff(model, "b", files);
  EXPECT_TRUE(model.diff.files.empty());
  EXPECT_EQ(model.session_diffs.at("b"), files);
  app::apply_session_diff(model, "a", files);
  EXPECT_EQ(model.diff.files, files);

  app::apply_session_todos(model, "a", {{.id = "t", .content = "ship"}});
  ASSERT_EQ(model.session_todos.at("a").size(), 1u);
  EXPECT_EQ(model.todos, model.session_todos.at("a"));
}

}  // namespace

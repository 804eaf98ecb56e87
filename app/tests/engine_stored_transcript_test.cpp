// The transcript worker's read of the engine's store: posted only when there is something to show.
#include "app/src/work/stored_transcript.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(PostStoredTranscript, PostsWhatTheStoreHoldsAndNothingElse) {
  qvtest::TempDir store;
  for (const char* id : {"msg_1", "msg_2", "msg_3"})
    qvtest::write_file(store / "message" / "ses_1" / (std::string(id) + ".json"),
                       std::string(R"({"id":")") + id + R"("})");
  // Parts are filed under their message's id, not the session's; the JSON compared below shows
  // this one joined to msg_3.
  qvtest::write_file(store / "part" / "msg_3" / "prt_1.json", R"({"id":"prt_1"})");
  // Valid JSON, but an array where a message object belongs; as the session's only file, it leaves
  // ses_bad with nothing to post.
  qvtest::write_file(store / "message" / "ses_bad" / "msg_9.json", "[]");

  std::vector<api::StoredMessages> posted;
  auto post = [&](api::StoredMessages m) { posted.push_back(std::move(m)); };

  // A limit of 2 over three files drops msg_1, hence truncated, and keeps msg_2 then msg_3, so
  // index 1 is the newest.
  EXPECT_TRUE(app::post_stored_transcript(store.path(), "ses_1", 2, post));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_TRUE(posted[0].truncated);
  ASSERT_EQ(posted[0].messages.size(), 2u);
  EXPECT_EQ(json::write(posted[0].messages[1]),
            R"({"info":{"id":"msg_3"},"parts":[{"id":"prt_1"}]})");

  struct Case {
    std::optional<std::filesystem::path> store;
    std::string session;
  };
  const Case nothing[] = {
      {std::nullopt, "ses_1"},
      {store.path(), "ses_missing"},
      {store.path(), "ses_bad"},
      {store.path(), "../ses_1"},
  };
  for (const auto& c : nothing)
    EXPECT_FALSE(app::post_stored_transcript(c.store, c.session, std::nullopt, post)) << c.session;
  // The list still holds the first call's post, so a count of 1 means the refused reads never ran
  // the callback.
  EXPECT_EQ(posted.size(), 1u);
}

}  // namespace

// Review comments kept per session, their refusals, and the one prompt they are sent as.
#include "app/src/model/review_comments.h"

#include "app/src/model/session_changes.h"

#include <gtest/gtest.h>

namespace {

app::AppModel model_with_changes() {
  app::AppModel model;
  model.active_session_id = "s";
  model.session_diffs["s"] = app::file_changes_from_session_diff(
      {{.file = "a.cpp", .before = "one\ntwo\n", .after = "one\nTWO\n"},
       {.file = "b.md", .before = "", .after = "# B\n"}},
      "");
  // The tests read `model.diff`, which this fills from the active session's entry, so both must be
  // set before it.
  model.rebuild_active_session_view();
  return model;
}

TEST(AddReviewComment, RefusalsAndTheTrimmedComment) {
  app::AppModel model = model_with_changes();
  struct Case {
    std::string path, text;
    std::uint32_t line;
    std::string error;
  };
  // Each case breaks one rule and keeps the others, so the expected error does not hang on the
  // order of the checks.
  const Case cases[] = {
      {"c.cpp", "x", 1, "not a changed file: c.cpp"},
      {"a.cpp", "x", 0, "line must be 1 or more"},
      {"a.cpp", " \n ", 2, "comment is empty"},
  };
  for (const Case& c : cases) {
    auto added = app::add_review_comment(model, c.path, c.text, c.line, false);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), c.error);
  }
  ASSERT_TRUE(app::add_review_comment(model, "a.cpp", "  Why upper case?  ", 2, false));
  ASSERT_EQ(model.diff.comments.size(), 1u);
  EXPECT_EQ(model.diff.comments[0].text, "Why upper case?");
  // Indexes count from 0: with one comment kept, 1 is already past the end.
  EXPECT_EQ(app::remove_review_comment(model, 1).error(), "no comment 1");
  ASSERT_TRUE(app::remove_review_comment(model, 0));
  EXPECT_TRUE(model.diff.comments.empty());

  model.active_session_id.reset();
  EXPECT_EQ(app::add_review_comment(model, "a.cpp", "x", 1, false).error(), "no active session");
}

TEST(ReviewPrompt, OneSectionPerFileInTheOrderOfItsFirstComment) {
  app::AppModel model = model_with_changes();
  ASSERT_TRUE(app::add_review_comment(model, "b.md", "A title\r\nof two lines", 1, false));
  ASSERT_TRUE(app::add_review_comment(model, "a.cpp", "Keep it lower", 2, true));
  ASSERT_TRUE(app::add_review_comment(model, "b.md", "Gone line", 9, false));
  ASSERT_TRUE(app::add_review_comment(model, "a.cpp", "Fine", 2, false));
  EXPECT_EQ(app::review_prompt(model.diff.comments, model.diff.files),
            "Please address these review comments on your changes:\n"
            "\n## b.md\n"
            "\nb.md:1\n> +# B\nA title\nof two lines\n"
            "\nb.md:9\nGone line\n"
            "\n## a.cpp\n"
            "\na.cpp:2 (removed line)\n> -two\nKeep it lower\n"
            "\na.cpp:2\n> +TWO\nFine\n");
}

TEST(DropSentReviewComments, OnlyTheSentOnesLeave) {
  app::AppModel model = model_with_changes();
  ASSERT_TRUE(app::add_review_comment(model, "a.cpp", "first", 2, false));
  // A copy, since a reference would also take in the comment added next and have it dropped as
  // sent.
  const std::vector<app::ReviewComment> sent = model.diff.comments;
  ASSERT_TRUE(app::add_review_comment(model, "a.cpp", "written while sending", 1, false));
  app::drop_sent_review_comments(model, "s", sent);
  ASSERT_EQ(model.diff.comments.size(), 1u);
  EXPECT_EQ(model.diff.comments[0].text, "written while sending");
}

}  // namespace

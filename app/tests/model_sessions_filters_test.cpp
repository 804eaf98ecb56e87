// The item filters of the views' lists: search matches, running sessions, the history hit of a
// session, file pictures and the display lines of a file edit.
#include "app/src/model/list_filters.h"

#include "json/src/value.h"

#include <gtest/gtest.h>

namespace {

using app::DiffLine;
using app::DiffLineKind;

// Matching ignores letter case and accepts a hit in either text: "release" is found only in the
// skill's name, "changelog" only in its description.
TEST(ListFilters, QueriesMatchNameOrSecondText) {
  const app::SkillEntry skill{.name = "Release Notes", .description = "Writes the Changelog"};
  EXPECT_TRUE(app::skill_matches_query("", skill));
  EXPECT_TRUE(app::skill_matches_query("release", skill));
  EXPECT_TRUE(app::skill_matches_query("changelog", skill));
  EXPECT_FALSE(app::skill_matches_query("deploy", skill));

  const app::ProviderEntry provider{.id = "acme-cloud", .name = "Hosted Models"};
  EXPECT_TRUE(app::provider_matches_query("", provider));
  EXPECT_TRUE(app::provider_matches_query("hosted", provider));
  EXPECT_TRUE(app::provider_matches_query("acme", provider));  // by its id only
  EXPECT_FALSE(app::provider_matches_query("local", provider));
}

TEST(ListFilters, RunningByEntryOrBusyStatus) {
  app::AppModel model;
  model.sessions = {app::SessionEntry{.id = "a", .running = true}, app::SessionEntry{.id = "b"},
                    app::SessionEntry{.id = "c"}};
  model.busy_sessions["b"] = 1000;
  EXPECT_TRUE(app::keep_running_session(model, "a"));
  EXPECT_TRUE(app::keep_running_session(model, "b"));  // idle entry, still busy
  EXPECT_FALSE(app::keep_running_session(model, "c"));
  // An id with neither an entry nor a busy status counts as not running.
  EXPECT_FALSE(app::keep_running_session(model, "unknown"));
}

// The search goes through the message texts in order and turns to the title only when none
// matches. The query "upload" occurs in the second text, the third text and the title, and the
// second text becomes the snippet.
TEST(ListFilters, AHistoryHitIsTheFirstMatchingMessageElseTheTitle) {
  const app::SessionEntry session{
      .id = "s1", .title = "Fix the Upload", .directory = "/work/app", .updated = 42};
  const app::SessionMap<std::vector<std::string>> texts = {
      {"s1", {"nothing here", "the upload times out", "upload again"}}};
  struct Case {
    std::string query;
    std::optional<std::string> snippet;
  };
  for (const Case& c : {
           Case{"times out", "the upload times out"},  // the first text that holds it
           Case{"upload", "the upload times out"},     // a message goes before the title
           Case{"fix the", "Fix the Upload"},          // only the title holds it
           Case{"deploy", std::nullopt},
       }) {
    const auto hit = app::history_hit_for_session(c.query, texts, session);
    // Once this passes, hit and c.snippet are both set or both empty, so *c.snippet below has a
    // value whenever the loop goes on.
    ASSERT_EQ(hit.has_value(), c.snippet.has_value()) << c.query;
    if (!hit) continue;
    EXPECT_EQ(hit->snippet, *c.snippet) << c.query;
    // The id, folder and time come from the session entry, whichever text supplied the snippet.
    EXPECT_EQ(hit->session_id, "s1");
    EXPECT_EQ(hit->directory, "/work/app");
    EXPECT_EQ(hit->updated, 42);
  }
  // A session with no message texts is found by its title alone.
  EXPECT_EQ(app::history_hit_for_session("upload", {}, session)->snippet, "Fix the Upload");
}

// Builds the smallest message part of type "file" that the picture tests need, so that each case
// varies only the mime type and the URL.
json::Value file_part(std::string mime, std::string url) {
  json::Object o;
  o.set("type", json::Value("file"));
  o.set("mime", json::Value(std::move(mime)));
  o.set("url", json::Value(std::move(url)));
  return json::Value(std::move(o));
}

TEST(ListFilters, PictureFromImageFilePart) {
  // The image type is recognized whatever its letter case, and the picture keeps it as written.
  // bytes holds the decoded payload of the data URL, not its base64 text.
  auto first = app::picture_from_file_part(file_part("IMAGE/PNG", "data:image/png;base64,aGk="));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->mime, "IMAGE/PNG");
  EXPECT_EQ(first->bytes, "hi");
  auto second = app::picture_from_file_part(file_part("image/gif", "data:image/gif;base64,aGk="));
  ASSERT_TRUE(second);
  // Every picture made gets a number, even for equal bytes. The test compares the two numbers with
  // each other and not with fixed values, so it does not depend on how many pictures were made
  // before.
  EXPECT_GT(second->number, first->number);

  // Three separate reasons to refuse a part: a type that is not an image, a URL that is not a data
  // URL, and a value that is not an object.
  EXPECT_FALSE(app::picture_from_file_part(file_part("text/plain", "data:text/plain;base64,aGk=")));
  EXPECT_FALSE(app::picture_from_file_part(file_part("image/png", "https://example.invalid/a")));
  EXPECT_FALSE(app::picture_from_file_part(json::Value("not an object")));
}

TEST(ListFilters, DiffDisplayLines) {
  // Eight lines go in and seven come out. The first hunk header is dropped because nothing stands
  // above it to separate; each later header becomes a separator of kind 3 without its text, and
  // two in a row stay two separators.
  const std::vector<DiffLine> lines = {
      {.text = "@@ -4 +4 @@", .kind = DiffLineKind::Hunk},
      {.old_line = 4, .new_line = 4, .text = "same", .kind = DiffLineKind::Context},
      {.text = "@@ -9 +9 @@", .kind = DiffLineKind::Hunk},
      {.old_line = 9, .text = "gone", .kind = DiffLineKind::Removed},
      {.new_line = 10, .text = "new", .kind = DiffLineKind::Added},
      {.text = "loose", .kind = DiffLineKind::Added},
      {.kind = DiffLineKind::Hunk},
      {.kind = DiffLineKind::Hunk},
  };
  // Kinds are 0 for context, 1 for removed, 2 for added and 3 for a separator. A removed line
  // shows its old number (9) and an added line its new one (10). "loose" has neither, so numbered
  // is false and number stays 0.
  const std::vector<app::DisplayLine> expected = {
      {.numbered = true, .number = 4, .text = "same", .kind = 0},
      {.kind = 3},
      {.numbered = true, .number = 9, .text = "gone", .kind = 1},
      {.numbered = true, .number = 10, .text = "new", .kind = 2},
      {.numbered = false, .number = 0, .text = "loose", .kind = 2},
      {.kind = 3},
      {.kind = 3},
  };
  EXPECT_EQ(app::diff_display_lines(lines), expected);
  // A lone header is also the first one, so nothing is left to show.
  EXPECT_TRUE(app::diff_display_lines({{.kind = DiffLineKind::Hunk}}).empty());
}

TEST(ListFilters, AKeystrokeMatchesABindingOfTheSameKeyAndModifiers) {
  // Modifiers must match exactly in both directions: a binding with one more ("ctrl-shift-k")
  // fails, and so does one with one fewer ("k").
  const ui::Keystroke ctrl_k{.modifiers = {.control = true}, .key = "k"};
  EXPECT_TRUE(app::keystroke_matches(ctrl_k, "ctrl-k"));
  EXPECT_FALSE(app::keystroke_matches(ctrl_k, "ctrl-shift-k"));
  EXPECT_FALSE(app::keystroke_matches(ctrl_k, "k"));
  EXPECT_FALSE(app::keystroke_matches(ctrl_k, "ctrl-j"));
  EXPECT_FALSE(app::keystroke_matches(ctrl_k, "ctrl-"));  // no keystroke at all
  EXPECT_FALSE(app::keystroke_matches(ctrl_k, ""));
  // A key with a name follows the same rule, so a binding for plain tab does not fire while shift
  // is held.
  const ui::Keystroke shift_tab{.modifiers = {.shift = true}, .key = "tab"};
  EXPECT_TRUE(app::keystroke_matches(shift_tab, "shift-tab"));
  EXPECT_FALSE(app::keystroke_matches(shift_tab, "tab"));
}

}  // namespace

// The records saved in the settings file: their JSON forms, readers and pane widths; the one
// set of defaults the settings and the model's copy of them share.
#include "app/src/model/collect_settings.h"
#include "app/src/settings/saved_records.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <gtest/gtest.h>

namespace {

// Checks the saved records in both directions, from JSON text through the readers into structs and
// from structs back to exact text, along with the shared defaults and the pane widths. Reader
// tests pass their text through this helper. It reports text that does not parse as a failure and
// goes on with an empty value, so a mistake in a test's own JSON shows up as such.
json::Value parse(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::Value();
}

TEST(SettingsDefaults, AModelMadeWithoutAFileShowsWhatAFirstStartApplies) {
  // The defaults are spelled out so that changing one is a deliberate step. The comparison with a
  // new model below then catches a default changed in one place only.
  const app::AppSettings defaults;
  EXPECT_EQ(defaults.theme, app::ThemeMode::System);
  EXPECT_EQ(defaults.font_size, 15);
  EXPECT_EQ(defaults.transcript_view, app::TranscriptView::Normal);
  EXPECT_TRUE(defaults.notifications);
  EXPECT_FALSE(defaults.frame_timing);
  EXPECT_TRUE(defaults.keep_awake);
  EXPECT_EQ(defaults.agent_browser, app::AgentBrowser::Chrome);
  EXPECT_TRUE(defaults.check_updates);
  // The model's copy, as the settings panel shows it, is the same eight values.
  EXPECT_EQ(app::collect_settings_file(app::AppModel{}).settings, defaults);
}

TEST(PaneWidth, IsTheSavedWidthElseThePanesDefault) {
  app::Layout saved;
  saved.panes["terminal"] = 600;
  EXPECT_EQ(app::pane_width(saved, "terminal"), 600);
  // With nothing saved, the width depends on the pane's name.
  const app::Layout empty;
  EXPECT_EQ(app::pane_width(empty, "diff"), 520);
  EXPECT_EQ(app::pane_width(empty, "browser"), 560);
  EXPECT_EQ(app::pane_width(empty, "terminal"), 560);
  EXPECT_EQ(app::pane_width(empty, "tasks"), 460);
  EXPECT_EQ(app::pane_width(empty, "memory"), 460);
}

TEST(LayoutValue, LeavesOutWhatIsAbsentAndWritesWidthsAsTheirFloats) {
  app::Layout panes_only;
  panes_only.panes["diff"] = 610;
  EXPECT_EQ(json::write(app::layout_value(panes_only)), R"({"panes":{"diff":610.0}})");
  app::Layout sidebar_only;
  sidebar_only.sidebar = 300;
  EXPECT_EQ(json::write(app::layout_value(sidebar_only)), R"({"sidebar":300.0})");
  EXPECT_EQ(json::write(app::layout_value(app::Layout{})), "{}");
  // The odd values show the number format. 0.1f is written as 0.1 and not with the extra digits it
  // has as a double, and infinity becomes null because JSON has no such number. Pane b is added
  // before a but written after it, so the output is ordered by name and not by insertion.
  app::Layout odd;
  odd.sidebar = 0.1f;
  odd.rail = std::numeric_limits<float>::infinity();
  odd.panes["b"] = 1.5f;
  odd.panes["a"] = 284.25f;
  EXPECT_EQ(json::write(app::layout_value(odd)),
            R"({"sidebar":0.1,"rail":null,"panes":{"a":284.25,"b":1.5}})");
  EXPECT_TRUE(app::is_default_layout(app::Layout{}));
  EXPECT_FALSE(app::is_default_layout(sidebar_only));
}

TEST(ReadLayout, ReadsObjectsAndArraysAndFailsWhole) {
  // The positions are sidebar, rail and panes. A short array leaves the rest at their defaults,
  // and null means absent.
  auto from_array = app::read_layout_value(parse("[300, null]"));
  ASSERT_TRUE(from_array);
  EXPECT_EQ(from_array->sidebar, 300.0f);
  EXPECT_FALSE(from_array->rail);
  EXPECT_TRUE(from_array->panes.empty());

  // The unknown member "x" is skipped. 1e40 is too large for a float and comes out as infinity
  // here: this reader does not limit widths, so a caller has to deal with such values.
  auto from_object = app::read_layout_value(
      parse(R"({"rail": null, "sidebar": 0.1, "x": [1], "panes": {"diff": 1e40}})"));
  ASSERT_TRUE(from_object);
  EXPECT_EQ(from_object->sidebar, 0.1f);
  EXPECT_FALSE(from_object->rail);
  EXPECT_EQ(from_object->panes.at("diff"), std::numeric_limits<float>::infinity());

  for (std::string_view bad :
       {R"([300, null, {}, 1])", R"({"panes": {"diff": "wide"}})", R"({"rail": "320"})"})
    EXPECT_FALSE(app::read_layout_value(parse(bad))) << bad;
  // A value of another kind names what the reader expected.
  for (std::string_view bad : {R"("layout")", "7", "null"}) {
    auto read = app::read_layout_value(parse(bad));
    ASSERT_FALSE(read) << bad;
    EXPECT_NE(read.error().message.find("expected struct Layout"), std::string::npos)
        << read.error().message;
  }
}

TEST(ReadGroup, ReadsByNameOrPositionWithDefaultsForWhatIsMissing) {
  // By position, the name comes first and the session ids second.
  auto positional = app::read_group_value(parse(R"(["Work", ["s1", "s2"]])"));
  ASSERT_TRUE(positional);
  EXPECT_EQ(*positional, (app::Group{"Work", {"s1", "s2"}}));
  auto no_sessions = app::read_group_value(parse(R"({"name": "Later"})"));
  ASSERT_TRUE(no_sessions);
  EXPECT_EQ(*no_sessions, (app::Group{"Later", {}}));
  // An empty list is still written out, unlike the absent members of a layout.
  EXPECT_EQ(json::write(app::group_value(*no_sessions)), R"({"name":"Later","sessionIds":[]})");

  EXPECT_FALSE(app::read_group_value(parse(R"({"name": 1})")));
  // One element that is no group fails the whole list, so the valid group before it is not
  // returned.
  EXPECT_FALSE(app::read_groups_value(parse(R"([{"name": "a"}, 5])")));
  auto list = app::read_groups_value(parse(R"([{"name": "a"}, ["b"]])"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);
}

TEST(ReadSavedWorktree, SkipsUnknownMembersWhichVanishWhenWritten) {
  auto read = app::read_saved_worktree_value(
      parse(R"({"project": "/p", "directory": "/w", "branch": "b", "extra": {"deep": true}})"));
  ASSERT_TRUE(read);
  EXPECT_EQ(json::write(app::saved_worktree_value(*read)),
            R"({"project":"/p","directory":"/w","branch":"b"})");
  // An unknown name can be skipped, but a fourth element has no field to belong to, so an array
  // that is too long fails.
  EXPECT_FALSE(app::read_saved_worktree_value(parse(R"(["/p", "/w", "b", "x"])")));
}

}  // namespace

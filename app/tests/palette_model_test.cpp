// The command palette's model: which entries the table lists for a model, how the search orders
// them, how the selection follows a new query or a refresh, and the lookup of an entry's command.
#include "app/src/views/palette/palette_model.h"
#include "app/src/model/app_model.h"
#include "app/src/model/key_labels.h"
#include "app/src/model/keymap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using app::PaletteItem;
using Score = std::pair<std::uint8_t, std::size_t>;

// The smallest model with a context: two projects with alpha active, and one session, s1, that is
// active too. Tests add to it what their entries depend on.
app::AppModel model_with_session(bool pinned = false) {
  app::AppModel m;
  m.projects = {{"/work/alpha"}, {"/work/beta"}};
  m.active_project = "/work/alpha";
  m.sessions.push_back({.id = "s1", .title = "Active one", .pinned = pinned});
  m.active_session_id = "s1";
  return m;
}

std::vector<std::string> titles(const std::vector<PaletteItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.title);
  return out;
}

// The entries before any search, with no cap on sessions, as the palette would hand them to the
// filter.
std::vector<PaletteItem> all_items(const app::AppModel& m) {
  return app::palette_items(app::palette_commands(m));
}

// Finds an entry by id, or gives null when the table does not offer it. The pointer refers into
// `items`; when that is a temporary, it is good until the end of the full expression and must not
// be kept.
const PaletteItem* item(const std::vector<PaletteItem>& items, std::string_view id) {
  auto it = std::ranges::find(items, id, &PaletteItem::id);
  return it == items.end() ? nullptr : &*it;
}

// The row of a title, or -1 when absent. Since -1 is below any real row, an order check needs to
// know first that the smaller side was found.
std::ptrdiff_t position(const std::vector<PaletteItem>& items, std::string_view title) {
  auto it = std::ranges::find(items, title, &PaletteItem::title);
  return it == items.end() ? -1 : it - items.begin();
}

// An empty or blank query keeps the table's order and cuts the sessions to eight, while the lookup
// by id still reaches all that the table offers.
TEST(PaletteModel, AnEmptyQueryListsEveryEntryInTableOrderWithAtMostEightSessions) {
  app::AppModel m = model_with_session();
  for (int i = 0; i < 10; ++i)
    m.sessions.push_back({.id = "o" + std::to_string(i), .title = "Other " + std::to_string(i)});
  m.sessions.push_back({.id = "blank", .title = ""});
  m.sessions.push_back({.id = "stamp", .title = "New session - 2026-12-30T06:24:58.459Z"});
  const auto items = all_items(m);
  for (const char* query : {"", "   "}) {
    const auto shown = app::filter_palette_entries(items, query);
    const auto sessions = std::ranges::count_if(
        shown, [](const PaletteItem& i) { return i.id.starts_with("session:"); });
    EXPECT_EQ(sessions, 8);
    // Ten numbered sessions, one blank and one stamped make twelve besides the active one. Eight
    // are shown, so four are missing.
    EXPECT_EQ(shown.size(), items.size() - 4);
    // The shown entries must equal the first entries of the table one for one, which means the cut
    // takes the sessions at its end and nothing in between.
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), items.begin(),
                           [](const auto& a, const auto& b) { return a.id == b.id; }));
  }
  // The cap is the list's, not the lookup's: the ninth other session still opens.
  auto action = app::palette_command_for(m, "session:o8");
  // Sessions o0 to o7 fill the eight places, so o8 is missing from the list and is found by the
  // lookup.
  ASSERT_TRUE(action.has_value());
  const auto* open = app::get_if<app::command::OpenSession>(&*action);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->session_id, "o8");
  EXPECT_EQ(item(items, "session:blank")->title, "Go to session: Untitled session");
  EXPECT_EQ(item(items, "session:stamp")->title, "Go to session: New session")
      << "named as the sidebar names it";
  EXPECT_EQ(item(items, "session:s1"), nullptr) << "the active session is not offered";
  EXPECT_EQ(app::palette_command_for(m, "session:nope"), std::nullopt);
  // An id that names no entry gives no command, and an empty id is treated the same way.
  EXPECT_EQ(app::palette_command_for(m, ""), std::nullopt);
}

// A score is a pair compared in order: 0 for a substring with its position, 1 for a subsequence
// with its span. The lower pair comes first, so any substring beats any subsequence.
TEST(PaletteModel, TheSearchOrdersSubstringsByPositionThenTightSubsequences) {
  const auto m = model_with_session();
  const auto items = all_items(m);
  const auto session = titles(app::filter_palette_entries(items, "session"));
  const std::vector<std::string> first{"New session",    "New session in a git worktree",
                                       "Pin session",    "Fork session from last message",
                                       "Rename session", "Delete session",
                                       "Search sessions"};
  ASSERT_GE(session.size(), first.size());
  // "session" starts at character 4 in the first three titles, at 5 in the fork entry and at 7 in
  // the last three. Equal positions leave several ties, so their order is checked too.
  EXPECT_EQ(std::vector(session.begin(), session.begin() + 7), first);

  const auto gp = app::filter_palette_entries(items, "gp");
  const auto push = position(gp, "Git: Push");
  // Push must be present before the comparisons below mean anything; they then place the other two
  // entries after it.
  ASSERT_GE(push, 0);
  EXPECT_LT(push, position(gp, "Toggle keep computer awake"));
  EXPECT_LT(position(gp, "Toggle keep computer awake"), position(gp, "Toggle tasks pane"));
  // The span runs from the first matched character to the last: G is character 0 and P is
  // character 5, which gives 5.
  EXPECT_EQ(app::palette_match_score("Git: Push", "gp"), Score(1, 5));
  // The match takes the first g, at 2, and then the p at 10, so the span is 8. Starting from the
  // second g would give 7.
  EXPECT_EQ(app::palette_match_score("Toggle keep computer awake", "gp"), Score(1, 8));
  // The colon breaks the substring, so this is a subsequence from character 0 to 8.
  EXPECT_EQ(app::palette_match_score("Git: Push", "git push"), Score(1, 8));
  EXPECT_EQ(app::palette_match_score("Git: Push", "xyz"), std::nullopt);

  // The query is trimmed and lower-cased before matching, so spaces around it and capitals change
  // nothing.
  const auto theme = titles(app::filter_palette_entries(items, "  THEME  "));
  ASSERT_GE(theme.size(), 3u);
  EXPECT_EQ(std::vector(theme.begin(), theme.begin() + 3),
            (std::vector<std::string>{"Theme: System", "Theme: Light", "Theme: Dark"}));
  EXPECT_EQ(app::palette_match_score("Theme: Dark", " THEME "), Score(0, 0));
  // Positions count characters, not bytes.
  EXPECT_EQ(app::palette_match_score("Öffne Datei", "datei"), Score(0, 6));
}

// One model is changed step by step and its table rebuilt after each change. `items` is a
// snapshot, so it has to be fetched again before new state can be checked.
TEST(PaletteModel, TheTableFollowsTheModel) {
  app::AppModel m = model_with_session(true);
  auto items = all_items(m);
  EXPECT_EQ(item(items, "pin_session"), nullptr);
  auto unpin = app::palette_command_for(m, "unpin_session");
  ASSERT_TRUE(unpin.has_value());
  const auto* pinned = app::get_if<app::command::SetPinned>(&*unpin);
  ASSERT_NE(pinned, nullptr);
  // A pinned session offers the opposite action under another id, and its command carries the new
  // value, false, not the present one.
  EXPECT_FALSE(pinned->pinned);
  // The title takes the last part of the path. The active project is not offered, as there is
  // nothing to switch to.
  EXPECT_EQ(item(items, "project:/work/beta")->title, "Switch to project: beta");
  EXPECT_EQ(item(items, "project:/work/alpha"), nullptr);
  EXPECT_EQ(item(items, "new_session")->keystroke, "Ctrl+N");
  EXPECT_EQ(item(items, "git_push")->keystroke, std::nullopt);
  EXPECT_EQ(item(items, "close_pane"), nullptr);

  // 12 is the lower end of the font size, so decreasing is not offered while increasing still is;
  // at 20, the upper end, increasing goes away.
  m.settings.font_size = 12;
  items = all_items(m);
  EXPECT_EQ(item(items, "font_size_decrease"), nullptr);
  EXPECT_NE(item(items, "font_size_increase"), nullptr);
  m.settings.font_size = 20;
  items = all_items(m);
  EXPECT_EQ(item(items, "font_size_increase"), nullptr);

  // The view after the current one in the cycle carries the cycling key.
  items = all_items(m);
  // The current view is not offered. The cycle runs normal, thinking, verbose and back to normal,
  // so the key moves to thinking here and to normal once verbose is set.
  EXPECT_EQ(item(items, "transcript_view_normal"), nullptr);
  EXPECT_EQ(item(items, "transcript_view_thinking")->keystroke, "Ctrl+O");
  EXPECT_EQ(item(items, "transcript_view_verbose")->keystroke, std::nullopt);
  m.settings.transcript_view = app::TranscriptView::Verbose;
  items = all_items(m);
  EXPECT_EQ(item(items, "transcript_view_normal")->keystroke, "Ctrl+O");
  EXPECT_EQ(item(items, "transcript_view_thinking")->keystroke, std::nullopt);

  // Only the last assistant message counts for copying, and it holds no text.
  m.transcript.push_back({.id = "m1", .role = "assistant", .parts = {app::TextPart{"hi"}}});
  m.transcript.push_back({.id = "m2", .role = "user", .parts = {app::TextPart{"go"}}});
  m.transcript.push_back({.id = "m3", .role = "assistant", .parts = {app::ToolPart{}}});
  items = all_items(m);
  // The last assistant message, m3, holds just a tool part. The entry disappears rather than
  // falling back to the older text "hi" in m1.
  EXPECT_EQ(item(items, "copy_last_reply"), nullptr);
  auto rewind = app::palette_command_for(m, "rewind");
  ASSERT_TRUE(rewind.has_value());
  // Rewind aims at the last user message, m2, though an assistant message follows it.
  EXPECT_EQ(app::get_if<app::command::Rewind>(&*rewind)->message_id, "m2");
  m.transcript.push_back(
      {.id = "m4", .role = "assistant", .parts = {app::TextPart{"one"}, app::TextPart{"two"}}});
  auto copy = app::palette_command_for(m, "copy_last_reply");
  ASSERT_TRUE(copy.has_value());
  // The text parts of one message are joined with an empty line between them.
  EXPECT_EQ(app::get<app::command::CopyText>(*copy).text, "one\n\ntwo");

  // With the changes pane open, the entry that shows it gives way to one that closes it.
  m.panes.right = "diff";
  items = all_items(m);
  EXPECT_EQ(item(items, "show_changes"), nullptr);
  EXPECT_EQ(item(items, "close_pane")->keystroke, "Esc");
}

// An entry the key table offers and the palette's list does not name, or names by a wrong id,
// would be lost from the palette without a word.
TEST(PaletteModel, EveryCommandTheKeyTableOffersIsListedWithItsTitleKeystrokeAndIcon) {
  app::AppModel m = model_with_session();
  m.chapters.push_back({.message_id = "m1", .title = "Start"});
  const auto items = all_items(m);
  for (const app::KeyCommand& row : app::key_commands()) {
    // An empty palette title marks a row that is for the keyboard and not for the palette.
    if (row.palette.title.empty()) continue;
    // A row may carry its own palette id; without one, the row's id serves for both.
    const std::string_view id = row.palette.id.empty() ? row.id : row.palette.id;
    const PaletteItem* entry = item(items, id);
    ASSERT_NE(entry, nullptr) << id;
    // A row with title_now words its title from the model, so its fixed title need not match what
    // is shown.
    if (row.palette.title_now == nullptr) { EXPECT_EQ(entry->title, row.palette.title) << id; }
    // The keystroke is looked up by the row's own id even where the palette uses another.
    EXPECT_EQ(entry->keystroke, app::keystroke_for_command(row.id)) << id;
    EXPECT_EQ(entry->icon, static_cast<std::uint8_t>(row.palette.icon)) << id;
  }
  m.dictation.active = true;
  EXPECT_EQ(item(all_items(m), "toggle_dictation")->title, "Stop dictation");
  auto tasks = app::palette_command_for(m, "toggle_tasks");
  ASSERT_TRUE(tasks.has_value());
  EXPECT_EQ(app::get<app::command::ShowSidePane>(*tasks).pane, "tasks");
  // The same entry is a toggle: its command is worked out from the pane now open, so it asks for
  // "tasks" first and for "none" once tasks is showing.
  m.panes.right = "tasks";
  tasks = app::palette_command_for(m, "toggle_tasks");
  ASSERT_TRUE(tasks.has_value());
  EXPECT_EQ(app::get<app::command::ShowSidePane>(*tasks).pane, "none");
  auto rename = app::palette_command_for(m, "rename_session");
  ASSERT_TRUE(rename.has_value());
  EXPECT_EQ(app::get<app::command::StartRename>(*rename).session_id, "s1");
}

// A row given a palette title and placed nowhere in the list still shows, in the table's order;
// one the list places is not shown twice.
TEST(PaletteModel, ATableRowThePaletteDoesNotPlaceComesAfterTheCommands) {
  const app::AppModel m = model_with_session();
  // Three rows for the three outcomes: my_thing has a palette title and no place, so it is added;
  // keys_only has no palette title; placed is already in the list.
  const std::vector<app::KeyCommand> table = {
      {.id = "my_thing",
       .title = "Do my thing",
       .ctrl_keys = {"ctrl-alt-y"},
       .command = [](const app::AppModel&) -> std::optional<app::RootCommand> {
         return app::command::OpenSettings{};
       },
       .palette = {.title = "My thing", .icon = app::Icon::Zap}},
      {.id = "keys_only", .title = "Keys only"},
      {.id = "placed",
       .command = [](const app::AppModel&) -> std::optional<app::RootCommand> {
         return app::command::OpenSettings{};
       },
       .palette = {.title = "Placed"}},
  };
  const std::vector<std::string_view> placed = {"placed"};
  std::vector<app::PaletteCommand> out;
  app::push_unplaced_table_commands(out, m, table, placed);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].item.id, "my_thing");
  EXPECT_EQ(out[0].item.title, "My thing");
  EXPECT_EQ(out[0].item.icon, static_cast<std::uint8_t>(app::Icon::Zap));
  EXPECT_TRUE(app::holds_alternative<app::command::OpenSettings>(out[0].command));

  // The application's own rows, placed or not, show once each.
  const auto all = app::palette_commands(m);
  for (const app::PaletteCommand& c : all)
    EXPECT_EQ(std::ranges::count(all, c.item.id, [](const auto& e) { return e.item.id; }), 1)
        << c.item.id;
}

// The child is the most recent at 9 but has a parent, so it is passed over. "new" and "tie" share
// 5, and the one earlier in the list wins.
TEST(PaletteModel, TheSplitCandidateIsTheNewestTopLevelSession) {
  app::AppModel m = model_with_session();
  m.sessions.push_back({.id = "old", .title = "Old", .updated = 1});
  m.sessions.push_back({.id = "child", .title = "Child", .parent_id = "old", .updated = 9});
  m.sessions.push_back({.id = "new", .title = "New", .updated = 5});
  m.sessions.push_back({.id = "tie", .title = "Tie", .updated = 5});
  EXPECT_EQ(item(all_items(m), "open_split")->title, "Open in split view: New");
  // The session already in the split view is no candidate, so the choice falls to the next one,
  // "tie", and closing the split is offered.
  m.split.session_id = "new";
  const auto items = all_items(m);
  EXPECT_EQ(item(items, "open_split")->title, "Open in split view: Tie");
  EXPECT_NE(item(items, "close_split"), nullptr);
}

TEST(PaletteModel, TheSelectionStaysOnItsEntryOnlyWhileTheQueryIsTheSame) {
  const auto m = model_with_session();
  const auto items = all_items(m);
  app::PaletteState state;
  app::palette_set_query(state, items, "");
  state.selected = 3;
  // Keeps a copy of the id, not a reference, because setting the query again may replace the
  // items.
  const std::string kept = state.items[3].id;
  app::palette_set_query(state, items, "");
  EXPECT_EQ(state.items[state.selected].id, kept) << "a refresh keeps the selected entry";
  app::palette_set_query(state, items, "s");
  EXPECT_EQ(state.selected, 0u) << "typing selects the first row";
  state.selected = 2;
  // The query stays "s" but the source shrinks to the table's first two entries, so the selected
  // id cannot be found and the selection returns to the first row.
  std::vector<PaletteItem> fewer(items.begin(), items.begin() + 2);
  app::palette_set_query(state, fewer, "s");
  EXPECT_EQ(state.selected, 0u) << "the selected entry is gone";
}

TEST(PaletteModel, UpAndDownWrapAtBothEnds) {
  app::PaletteState state;
  // With no items there is nowhere to wrap to, so the selection has to stay at 0.
  app::move_palette_selection(state, -1);
  EXPECT_EQ(state.selected, 0u);
  state.items.resize(5);
  // With five rows, up from 0 wraps to 4, and down from 4 wraps to 0.
  app::move_palette_selection(state, -1);
  EXPECT_EQ(state.selected, 4u);
  app::move_palette_selection(state, +1);
  EXPECT_EQ(state.selected, 0u);
  app::move_palette_selection(state, +1);
  EXPECT_EQ(state.selected, 1u);
}

}  // namespace

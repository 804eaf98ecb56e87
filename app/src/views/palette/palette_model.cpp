/*
 * Builds the list of entries the palette can run from the model, scores their titles against a
 * query, and keeps the filtered rows and the selection of a PaletteState in step. palette_commands
 * is the one source of entries: palette_items takes the displayable half of its result, the form
 * palette_set_query filters, and palette_command_for builds the list again to turn an id back into
 * its command. An id therefore has to come out the same from one build to the next, and a
 * condition that hides an entry also makes its id unknown to the lookup. The model is only read
 * here; results go into the list or state passed in.
 */
#include "app/src/views/palette/palette_model.h"

#include "app/src/model/app_model.h"
#include "app/src/model/key_labels.h"
#include "app/src/model/keymap.h"
#include "app/src/model/paths.h"
#include "app/src/model/session_title.h"
#include "app/src/model/text.h"
#include "app/src/settings/app_settings.h"
#include "app/src/views/palette/palette_sessions.h"
#include "icons/src/embedded_assets.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <compare>
#include <tuple>

namespace app {

namespace {

// The pointer refers into m.sessions, so it is good only while that list stays unchanged; null
// when no session has the id.
const SessionEntry* find_session(const AppModel& m, const std::string& id) {
  auto it = std::ranges::find(m.sessions, id, &SessionEntry::id);
  return it == m.sessions.end() ? nullptr : &*it;
}

// The newest top-level session other than the active one and the one already split beside it.
const SessionEntry* split_candidate(const AppModel& m) {
  if (!m.active_session_id) return nullptr;
  const SessionEntry* best = nullptr;
  for (const SessionEntry& s : m.sessions) {
    // With no split open the optional is empty and equals no id, so that test then excludes
    // nothing.
    if (s.parent_id || s.id == *m.active_session_id || s.id == m.split.session_id) continue;
    // Strictly greater, so of two sessions with equal times the one earlier in the list stays.
    // std::strong_order also ranks floating-point values that a plain comparison leaves unordered.
    if (best == nullptr || std::strong_order(s.updated, best->updated) > 0) best = &s;
  }
  return best;
}

// The text of the last assistant message, its text parts joined; empty when it has none.
std::string last_reply_text(const AppModel& m) {
  auto it = std::find_if(m.transcript.rbegin(), m.transcript.rend(),
                         [](const TranscriptMessage& t) { return t.role == "assistant"; });
  // The search stops at the newest assistant message: if that one holds no text parts the result
  // is empty, and older replies are not tried.
  if (it == m.transcript.rend()) return {};
  std::string text;
  bool first = true;
  for (const auto& part : it->parts) {
    const auto* t = std::get_if<TextPart>(&part);
    if (t == nullptr) continue;
    // The flag, not the emptiness of the text, decides on the separator, so an empty first part
    // still counts: parts "" and "a" give a blank line and then "a".
    if (!first) text += "\n\n";
    text += t->text;
    first = false;
  }
  return text;
}

// True for a banner of any kind but Error on the active session; without a session or a banner
// there is nothing to retry.
bool retry_reported(const AppModel& m) {
  if (!m.active_session_id) return false;
  auto it = m.banners.find(*m.active_session_id);
  return it != m.banners.end() && it->second.kind != BannerKind::Error;
}

// A session can have an entry in the map with an empty list, which counts as no comments.
bool has_review_comments(const AppModel& m) {
  if (!m.active_session_id) return false;
  auto it = m.review_comments.find(*m.active_session_id);
  return it != m.review_comments.end() && !it->second.empty();
}

// The command table's row as its palette entry; nothing when the table does not offer it or it
// has nothing to run now.
void push_table_command(std::vector<PaletteCommand>& out, const AppModel& m,
                        const KeyCommand* row) {
  // A null row is accepted so that callers can pass the result of key_command straight in. The
  // fixed title is what marks a row as offered: without it the row is dropped even if it has
  // title_now.
  if (row == nullptr || row->palette.title.empty()) return;
  const KeyCommandPalette& entry = row->palette;
  // The palette's own maker wins over the row's. Either may be absent, and the chosen one may
  // still answer with no command for the present model; both cases add no entry.
  auto make = entry.command != nullptr ? entry.command : row->command;
  if (make == nullptr) return;
  std::optional<RootCommand> command = make(m);
  if (!command) return;
  // The palette may give the entry an id of its own, but the keystroke is looked up by the row's
  // id, which is the one the key table knows.
  push_palette_command(out, std::string(entry.id.empty() ? row->id : entry.id),
                       std::string(entry.title_now != nullptr ? entry.title_now(m) : entry.title),
                       keystroke_for_command(row->id), std::move(*command), entry.icon);
}

// The caller must have checked that there is an active session, since the id is dereferenced at
// once. If that id is not in m.sessions, none of the rows below are added, rename and delete
// included.
void push_session_rows(std::vector<PaletteCommand>& out, const AppModel& m) {
  const std::string& active = *m.active_session_id;
  const SessionEntry* session = find_session(m, active);
  if (session == nullptr) return;
  push_table_command(out, m, key_command("rename_session"));
  push_table_command(out, m, key_command("delete_session"));
  // The command carries the state to reach, not a toggle: a pinned session yields "unpin_session"
  // with false. As the id changes with the state, an id taken before the pin changed finds no
  // entry afterwards.
  push_palette_command(out, session->pinned ? "unpin_session" : "pin_session",
                       session->pinned ? "Unpin session" : "Pin session", std::nullopt,
                       command::SetPinned{active, !session->pinned});
  push_palette_command(out, "fork_session", "Fork session from last message", std::nullopt,
                       RootCommand(command::ForkSession{std::nullopt}), Icon::GitBranch);
  // Searched from the end, so the command names the newest user message; a transcript without one
  // gets no rewind row.
  auto user = std::find_if(m.transcript.rbegin(), m.transcript.rend(),
                           [](const TranscriptMessage& t) { return t.role == "user"; });
  if (user != m.transcript.rend())
    push_palette_command(out, "rewind", "Rewind last turn", std::nullopt,
                         RootCommand(command::Rewind{user->id}), Icon::RotateCcw);
  if (m.reverted_messages > 0)
    push_palette_command(out, "undo_rewind", "Undo rewind", std::nullopt,
                         RootCommand(command::UndoRewind{}), Icon::RotateCcw);
}

// Also used with "none", the name the side pane has when it is closed.
RootCommand pane(std::string name) { return command::ShowSidePane{std::move(name)}; }

// The shown page at a device's size, or back to the pane's size when it has one of its own.
void push_browser_size_rows(std::vector<PaletteCommand>& out, const AppModel& m) {
  for (const std::string_view preset : {"phone", "tablet", "laptop", "desktop"})
    push_palette_command(out, fmt::format("browser_size:{}", preset),
                         fmt::format("Browser: show the page at {} size", preset), std::nullopt,
                         RootCommand(command::SetBrowserViewport{std::string(preset), {}, {}}),
                         Icon::Monitor);
  // Only the active tab counts; a size set on a background tab does not bring up the row that fits
  // the page to the pane.
  const bool sized = std::ranges::any_of(
      m.browser_tabs, [](const BrowserTab& t) { return t.active && !t.viewport.empty(); });
  if (sized)
    push_palette_command(out, "browser_size:fit", "Browser: fit the page to the pane", std::nullopt,
                         RootCommand(command::SetBrowserViewport{"fit", {}, {}}), Icon::Monitor);
}

// next_code_point moves pos forward itself, so the loop header steps only the count. An "é" stored
// as two bytes counts as one.
std::size_t code_points(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) (void)platform::next_code_point(text, pos);
  return count;
}

}  // namespace

// The icon is stored as a single byte and cast back to Icon when the row is drawn, so Icon values
// have to stay within 0 to 255.
void push_palette_command(std::vector<PaletteCommand>& list, std::string id, std::string title,
                          std::optional<std::string> keystroke, RootCommand command, Icon icon) {
  list.push_back({PaletteItem{std::move(id), std::move(title), std::move(keystroke),
                              static_cast<std::uint8_t>(icon)},
                  std::move(command)});
}

void push_unplaced_table_commands(std::vector<PaletteCommand>& out, const AppModel& m,
                                  std::span<const KeyCommand> table,
                                  std::span<const std::string_view> placed) {
  // The comparison uses the row's id, not the id its palette entry may put in its place, so
  // `placed` must hold row ids.
  for (const KeyCommand& row : table)
    if (std::ranges::find(placed, row.id) == placed.end()) push_table_command(out, m, &row);
}

// The order of the calls is the order shown for a blank query and the tie-breaker for any other,
// because the filter sorts stably. Ids should be unique, since the lookup takes the first match.
std::vector<PaletteCommand> palette_commands(const AppModel& m) {
  std::vector<PaletteCommand> out;
  out.reserve(48 + m.projects.size() + m.sessions.size());
  auto run = [&](std::string id, std::string title, std::optional<std::string> keys, RootCommand c,
                 Icon icon = Icon::Command) {
    push_palette_command(out, std::move(id), std::move(title), std::move(keys), std::move(c), icon);
  };
  // A command of the key table, by its row's id there, at its place in the list and shown under
  // its condition; a row that offers an entry and is placed nowhere comes after the commands.
  // The session's rename and delete stand among the session's own rows.
  std::vector<std::string_view> placed{"rename_session", "delete_session"};
  // The id is recorded even when the row is not shown. Otherwise a row hidden by its condition,
  // such as "toggle_browser" while the browser is in the side pane, would come back through
  // push_unplaced_table_commands. The views stored are of string literals, so they outlive the
  // list.
  auto row = [&](std::string_view id, bool shown = true) {
    placed.push_back(id);
    if (shown) push_table_command(out, m, key_command(id));
  };
  auto keys = [](std::string_view id) { return keystroke_for_command(id); };
  const std::string& side = m.panes.right;

  row("new_session");
  row("new_worktree_session");
  if (m.active_session_id) push_session_rows(out, m);
  if (const SessionEntry* candidate = split_candidate(m))
    run("open_split", "Open in split view: " + display_session_title(candidate->title),
        std::nullopt, command::OpenSplit{candidate->id}, Icon::FileDiff);
  if (m.split.session_id)
    run("close_split", "Close split view", std::nullopt, command::CloseSplit{}, Icon::Close);
  if (retry_reported(m))
    run("retry", "Retry last turn", std::nullopt, command::Retry{}, Icon::RotateCcw);
  if (has_review_comments(m))
    run("send_review", "Send review", std::nullopt, command::SendReview{}, Icon::FileDiff);
  run("search_sessions", "Search sessions", std::nullopt, command::OpenSessionSearch{},
      Icon::Search);
  run("open_project", "Open folder…", std::nullopt, command::ChooseProjectFolder{}, Icon::Folder);
  // The full path goes into the id, so two projects in folders of the same name keep separate
  // entries even where their titles are alike.
  for (const ProjectEntry& p : m.projects) {
    if (p.path == m.active_project) continue;
    run("project:" + p.path, "Switch to project: " + folder_name(p.path), std::nullopt,
        command::OpenProject{p.path}, Icon::Folder);
  }
  row("toggle_diff", m.active_session_id && side != "diff");
  row("toggle_dictation");
  row("toggle_tasks");
  row("toggle_browser", side != "browser");
  // The size rows need a page to act on: the browser must be in the side pane and have a non-empty
  // address.
  if (side == "browser" && m.browser && !m.browser->url.empty()) push_browser_size_rows(out, m);
  if (!m.active_project.empty()) {
    run("git_commit", "Git: Commit all changes…", std::nullopt, command::CommitAllChanges{},
        Icon::GitBranch);
    run("git_push", "Git: Push", std::nullopt, command::GitPush{}, Icon::GitBranch);
  }
  for (std::string_view id : {"open_history", "open_settings", "show_shortcuts", "open_plugins",
                              "open_mcp", "open_remote"})
    row(id);
  run("open_providers", "Connect a provider…", std::nullopt, command::OpenProviders{},
      Icon::KeyRound);
  run("check_update", "Check for updates", std::nullopt, command::OpenUpdatesAndCheck{},
      Icon::RotateCcw);
  row("open_schedules");
  run("play_intro", "Play the intro", std::nullopt, command::PlayIntro{}, Icon::Sparkles);
  if (!m.settings.models.empty())
    run("switch_model", "Switch model", std::nullopt, command::OpenModelPicker{}, Icon::Sparkles);
  if (m.active_session_id && !m.settings.agents.empty())
    run("switch_agent", "Switch agent", std::nullopt, command::OpenAgentPicker{}, Icon::Sparkles);
  // Title and value are both taken from the setting as it is now: while timing is on, the entry
  // reads "Hide frame timing" and stores false.
  run("frame_timing", m.settings.frame_timing ? "Hide frame timing" : "Show frame timing",
      std::nullopt, command::SetSetting{&AppSettings::frame_timing, !m.settings.frame_timing},
      Icon::Activity);
  if (m.plan && side != "plan")
    run("show_plan", "Show plan", std::nullopt, pane("plan"), Icon::ListTree);
  row("toggle_chapters", !m.chapters.empty());
  constexpr std::tuple<ThemeMode, const char*, Icon> themes[] = {
      {ThemeMode::System, "System", Icon::Monitor},
      {ThemeMode::Light, "Light", Icon::Sun},
      {ThemeMode::Dark, "Dark", Icon::Moon}};
  for (const auto& [mode, label, icon] : themes)
    run("theme_" + std::string(theme_mode_word(mode)), std::string("Theme: ") + label, std::nullopt,
        command::SetSetting{&AppSettings::theme, mode}, icon);
  // The view after the current one in the cycle carries the cycling keystroke.
  const TranscriptView view = m.settings.transcript_view;
  const TranscriptView next = next_transcript_view(view);
  for (const TranscriptView v :
       {TranscriptView::Normal, TranscriptView::Thinking, TranscriptView::Verbose}) {
    if (v == view) continue;
    const std::string word(transcript_view_word(v));
    run("transcript_view_" + word, "Transcript view: " + word,
        v == next ? keys("cycle_transcript_view") : std::nullopt, command::SetTranscriptView{v},
        Icon::SlidersHorizontal);
  }
  run("toggle_keep_awake", "Toggle keep computer awake", std::nullopt,
      command::SetSetting{&AppSettings::keep_awake, !m.settings.keep_awake}, Icon::Zap);
  // The entries keep the size within 12 to 20: at 20 only the decrease is offered, at 12 only the
  // increase, at 14 they carry 13 and 15. The arithmetic is done in int, hence the casts back to a
  // byte.
  const std::uint8_t size = m.settings.font_size;
  if (size < 20)
    run("font_size_increase", "Increase font size", std::nullopt,
        command::SetSetting{&AppSettings::font_size, static_cast<std::uint8_t>(size + 1)},
        Icon::SlidersHorizontal);
  if (size > 12)
    run("font_size_decrease", "Decrease font size", std::nullopt,
        command::SetSetting{&AppSettings::font_size, static_cast<std::uint8_t>(size - 1)},
        Icon::SlidersHorizontal);
  std::string reply = last_reply_text(m);
  // Trimming only decides whether there is something to copy; the reply itself is copied
  // untrimmed.
  if (!trim_unicode(reply).empty())
    run("copy_last_reply", "Copy last reply", std::nullopt, command::CopyText{std::move(reply)},
        Icon::Copy);
  // Escape closes the pane once nothing nearer takes it, as it stops a running turn.
  if (side != "none") run("close_pane", "Close file pane", keys("stop"), pane("none"), Icon::Close);
  // Has to follow the last use of `row`, when `placed` is complete; called earlier, it would add
  // rows that are then placed a second time.
  push_unplaced_table_commands(out, m, key_commands(), placed);
  // Every session but the active one is listed, those with a parent too; the cap of eight is
  // applied later, after ranking, so the lookup by id can still reach the rest.
  for (const SessionEntry& s : m.sessions) {
    if (s.id == m.active_session_id) continue;
    run("session:" + s.id,
        "Go to session: " + (s.title.empty() ? "Untitled session" : display_session_title(s.title)),
        std::nullopt, command::OpenSession{s.id}, Icon::Folder);
  }
  return out;
}

// Lower is better, and the first number is compared first, so any substring match ranks above any
// subsequence. On "Git: Push", "push" scores (0, 5), while "gp" takes g at 0 and p at 5 and scores
// (1, 5).
std::optional<std::pair<std::uint8_t, std::size_t>> palette_match_score(std::string_view title,
                                                                        std::string_view query) {
  const std::string q = lower_unicode(trim_unicode(query));
  // A blank query matches every title with the same score, which leaves the list in table order.
  if (q.empty()) return std::pair<std::uint8_t, std::size_t>{0, 0};
  const std::string t = lower_unicode(title);
  // find answers in bytes; the prefix is counted in code points so that accented letters before
  // the match do not worsen the score.
  if (const std::size_t at = t.find(q); at != std::string::npos)
    return std::pair<std::uint8_t, std::size_t>{0, code_points(std::string_view(t).substr(0, at))};
  // tpos is a byte offset and index a code point count. Neither is reset between query characters,
  // which is what forces the matches to follow the query's order.
  std::size_t tpos = 0, index = 0, first = 0, last = 0;
  bool matched_any = false;
  for (std::size_t qpos = 0; qpos < q.size();) {
    const char32_t want = platform::next_code_point(q, qpos);
    // Spaces inside the query need no counterpart in the title: "gi pu" finds "Git: Push" at 0, 1,
    // 5 and 6 and scores (1, 6).
    if (platform::is_unicode_space(want)) continue;
    for (;;) {
      if (tpos >= t.size()) return std::nullopt;
      const char32_t have = platform::next_code_point(t, tpos);
      const std::size_t here = index++;
      if (have != want) continue;
      if (!matched_any) first = here;
      last = here;
      matched_any = true;
      break;
    }
  }
  // Each character takes its earliest possible place, so the spread need not be the tightest: "ac"
  // in "a abc" gives 4, from the first a to the c.
  return std::pair<std::uint8_t, std::size_t>{1, last - first};
}

std::vector<PaletteItem> limit_palette_sessions(std::vector<PaletteItem> ranked) {
  std::vector<PaletteItem> kept;
  kept.reserve(ranked.size());
  std::size_t sessions = 0;
  // The counter moves only for session ids, because the test short-circuits on all others. The
  // first eight sessions stay, so the input must already be ranked; the order is kept.
  for (PaletteItem& item : ranked)
    if (!item.id.starts_with("session:") || ++sessions <= 8) kept.push_back(std::move(item));
  return kept;
}

std::vector<PaletteItem> filter_palette_entries(const std::vector<PaletteItem>& items,
                                                std::string_view query) {
  // Holds a pointer into the caller's items, so that sorting moves small records and only matching
  // items are copied.
  struct Scored {
    std::pair<std::uint8_t, std::size_t> score;
    const PaletteItem* item;
  };
  std::vector<Scored> scored;
  scored.reserve(items.size());
  for (const PaletteItem& item : items)
    if (auto score = palette_match_score(item.title, query)) scored.push_back({*score, &item});
  // Ranking comes before the session cap below; the other way round, the cap would keep the first
  // eight sessions of the table instead of the eight best matches.
  std::ranges::stable_sort(scored, {}, &Scored::score);
  std::vector<PaletteItem> ranked;
  ranked.reserve(scored.size());
  for (const Scored& s : scored) ranked.push_back(*s.item);
  return limit_palette_sessions(std::move(ranked));
}

std::vector<PaletteItem> palette_items(const std::vector<PaletteCommand>& commands) {
  std::vector<PaletteItem> items;
  items.reserve(commands.size());
  for (const PaletteCommand& c : commands) items.push_back(c.item);
  return items;
}

void palette_set_query(PaletteState& state, const std::vector<PaletteItem>& items,
                       std::string query) {
  // The id is noted before the query and the rows are replaced. With an unchanged query the
  // selection follows its entry: if "git_push" was row 3 and a row above it vanishes, row 2 is
  // selected. A new query, or an entry that is gone, selects row 0.
  std::optional<std::string> kept;
  if (query == state.query && state.selected < state.items.size())
    kept = state.items[state.selected].id;
  state.query = std::move(query);
  state.items = filter_palette_entries(items, state.query);
  state.selected = 0;
  if (!kept) return;
  auto it = std::ranges::find(state.items, *kept, &PaletteItem::id);
  if (it != state.items.end())
    state.selected = static_cast<std::uint64_t>(it - state.items.begin());
}

// The list is built for this call alone, so the command can be moved out of it. An entry whose
// condition no longer holds is not found, even if an older list still shows it.
std::optional<RootCommand> palette_command_for(const AppModel& model, std::string_view id) {
  for (PaletteCommand& c : palette_commands(model))
    if (c.item.id == id) return std::move(c.command);
  return std::nullopt;
}

// Signed arithmetic is needed for stepping up from the top: with five rows, row 0 and step -1 give
// a remainder of -1, which plus 5 is row 4. From row 4, step +1 gives 5 % 5, row 0.
void move_palette_selection(PaletteState& state, int step) {
  const auto n = static_cast<std::int64_t>(state.items.size());
  if (n == 0) return;
  const std::int64_t next = (static_cast<std::int64_t>(state.selected) + step) % n;
  state.selected = static_cast<std::uint64_t>(next < 0 ? next + n : next);
}

}  // namespace app

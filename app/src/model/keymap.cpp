/*
 * Holds the command table and turns it, together with keys written out by context, into the
 * window's key bindings. The bindings are made by bind, which builds the action by name from the
 * global registry and stops the program on a name or keystroke it cannot use, so
 * register_key_command_actions has to run before the first batch is made. Table rows may also
 * carry a function that picks a command from the model's state at the time it is called. The extra
 * keys for the fields of the history and the marked list are returned apart from the default
 * batches.
 */
#include "app/src/model/keymap.h"

#include "app/src/model/app_model.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <memory>
#include <string>

namespace app {

namespace {

using G = KeyCommandGroup;

// One binding of the table: its keys, the action it runs by its registered name, and where.
struct KeyRow {
  std::string_view keys;
  std::string_view action;
  std::string_view context;
};

// Unbinding takes the same path as binding: this name is looked up in the registry like any other,
// so it has to be registered too.
constexpr std::string_view kUnbound = ui::NoAction::kName;

using Made = std::optional<RootCommand>;

// For commands that need nothing from the model; the parameter is there so that the function fits
// the table's column.
template <class C>
Made run(const AppModel&) {
  return C{};
}

// The overlay's keys open it, or close it when it is open.
template <Overlay O, class Open, class Close>
Made toggle(const AppModel& m) {
  // Both arms are wrapped in RootCommand because the two command types differ and the conditional
  // needs one type.
  return m.overlays[O] ? RootCommand(Close{}) : RootCommand(Open{});
}

// The two session commands differ only in this flag, which is true for the worktree form.
Made new_session(const AppModel&) { return command::NewSession{false}; }
Made new_worktree_session(const AppModel&) { return command::NewSession{true}; }

// What the palette's entries run where the keys' action is left to its own feature.
Made start_rename(const AppModel& m) {
  // Without an active session there is nothing to name in the command, so the result is empty; the
  // same test guards the delete below.
  if (!m.active_session_id) return std::nullopt;
  return command::StartRename{*m.active_session_id};
}
Made ask_delete_session(const AppModel& m) {
  if (!m.active_session_id) return std::nullopt;
  return command::AskDeleteSession{*m.active_session_id};
}
// Asks for the pane whether or not it is already shown, unlike the tasks entry below, which closes
// its pane on a second use.
Made show_changes(const AppModel&) { return command::ShowSidePane{"diff"}; }
Made open_browser_pane(const AppModel&) { return command::ShowSidePane{"browser"}; }
Made toggle_tasks_pane(const AppModel& m) {
  // With "tasks" on the right this asks for "none"; with any other pane there, such as "diff", it
  // asks for "tasks", which takes that pane's place.
  return command::ShowSidePane{m.panes.right == "tasks" ? "none" : "tasks"};
}

// The title follows the dictation state at the time of the call, so the entry names what running
// it would do.
std::string_view dictation_title(const AppModel& m) {
  return m.dictation.active ? "Stop dictation" : "Start dictation";
}

constexpr std::string_view kRoot = "Root";

// The actions are registered at start-up, before the first binding is made; a name the registry
// does not know, or keys that do not parse, is a programming error: stop at start-up, naming it.
ui::KeyBinding bind(const KeyRow& row) {
  // The action is built with empty arguments, so an action named in a row must be one that can be
  // built without any.
  auto action = ui::ActionRegistry::global().build(row.action, ui::ActionArgs{});
  if (!action) {
    // The views carry no terminating zero, so each is printed with its length.
    std::fprintf(stderr, "key binding %.*s names no action %.*s: %s\n", int(row.keys.size()),
                 row.keys.data(), int(row.action.size()), row.action.data(),
                 action.error().c_str());
    std::abort();
  }
  auto binding = ui::KeyBinding::make(row.keys, std::move(*action), row.context);
  if (!binding) {
    std::fprintf(stderr, "bad key binding %.*s: %s\n", int(row.keys.size()), row.keys.data(),
                 binding.error().c_str());
    std::abort();
  }
  return std::move(*binding);
}

// The order of the rows is kept in the batch. It shows in the labels: bound_keystroke takes the
// first binding that names an action, so the keystroke to display goes first.
std::vector<ui::KeyBinding> bind_all(std::initializer_list<KeyRow> rows) {
  std::vector<ui::KeyBinding> batch;
  for (const KeyRow& row : rows) batch.push_back(bind(row));
  return batch;
}

// The same keys, each bound to nothing in one context.
std::vector<ui::KeyBinding> unbind_all(std::initializer_list<std::string_view> keys,
                                       std::string_view context) {
  std::vector<ui::KeyBinding> batch;
  for (std::string_view k : keys) batch.push_back(bind({k, kUnbound, context}));
  return batch;
}

// The command table's keys of one group, each bound to its command's action.
std::vector<ui::KeyBinding> command_batch(G group) {
  std::vector<ui::KeyBinding> batch;
  for (const KeyCommand& command : key_commands()) {
    // A row with no action is only listed, as "send" and "newline" are. Passing its empty name to
    // bind would stop the program.
    if (command.group != group || command.action.empty()) continue;
    // Only the ctrl_keys column is bound here; cmd_keys serves the list that command_key_list
    // gives when asked for that platform.
    for (std::string_view keys : command.ctrl_keys)
      batch.push_back(bind({keys, command.action, command.context}));
  }
  return batch;
}

// An action declared by the table alone: its keys run the row's command, so it needs no type of
// its own; any instance equals any other of its name.
class TableAction final : public ui::Action {
 public:
  explicit TableAction(std::string_view name) : name_(name) {}
  std::string_view name() const override { return name_; }
  // The id comes from the name and not from the C++ type, because this one class stands for many
  // actions. It must match the id given at registration, and equals relies on it to tell two table
  // actions apart.
  ui::ActionTypeId type_id() const override { return ui::action_type_id(name_); }
  std::unique_ptr<ui::Action> clone() const override {
    return std::make_unique<TableAction>(name_);
  }
  bool equals(const ui::Action& other) const override { return other.type_id() == type_id(); }

 private:
  // Borrowed, not owned. The names given to it come from the static command table, which outlives
  // the actions.
  std::string_view name_;
};

}  // namespace

// The table is built on the first call and never changed after, so references and pointers to its
// rows stay good.
const std::vector<KeyCommand>& key_commands() {
  // Each row gives id, title, cmd keys, ctrl keys, group and action, then optionally context,
  // command and palette entry; a shorter row takes the defaults for the rest. The first key of a
  // list is the one labels show, and no list may be empty. A null command leaves the action to be
  // registered by its own feature. The entry may carry a different command from the key: the
  // settings key opens or closes the overlay, while its entry only opens it.
  static const std::vector<KeyCommand> table = {
      {"new_session",
       "New session",
       {"cmd-n"},
       {"ctrl-n"},
       G::Anywhere,
       "window::NewSession",
       kRoot,
       new_session,
       {.title = "New session", .icon = Icon::Plus}},
      {"new_worktree_session",
       "New session in a git worktree",
       {"cmd-shift-n"},
       {"ctrl-shift-n"},
       G::Anywhere,
       "window::NewWorktreeSession",
       kRoot,
       new_worktree_session,
       {.title = "New session in a git worktree", .icon = Icon::GitBranch}},
      {"open_palette",
       "Command palette",
       {"cmd-k", "cmd-shift-p"},
       {"ctrl-k", "ctrl-shift-p"},
       G::Anywhere,
       "palette::TogglePalette",
       kRoot,
       toggle<Overlay::Palette, command::OpenPalette, command::ClosePalette>},
      {"open_settings",
       "Open settings",
       {"cmd-,"},
       {"ctrl-,"},
       G::Anywhere,
       "window::ShowSettings",
       kRoot,
       toggle<Overlay::Settings, command::OpenSettings, command::CloseSettings>,
       {.title = "Open settings", .icon = Icon::Settings, .command = run<command::OpenSettings>}},
      {"show_shortcuts",
       "Keyboard shortcuts",
       {"cmd-/"},
       {"ctrl-/"},
       G::Anywhere,
       "window::ShowShortcuts",
       kRoot,
       toggle<Overlay::Shortcuts, command::OpenShortcuts, command::CloseShortcuts>,
       {.title = "Keyboard shortcuts",
        .icon = Icon::Keyboard,
        .command = run<command::OpenShortcuts>}},
      {"open_plugins",
       "Plugins and skills",
       {"cmd-shift-l"},
       {"ctrl-shift-l"},
       G::Anywhere,
       "window::ShowPlugins",
       kRoot,
       toggle<Overlay::Plugins, command::OpenPlugins, command::ClosePlugins>,
       {.title = "Plugins and skills", .icon = Icon::Puzzle, .command = run<command::OpenPlugins>}},
      {"open_mcp",
       "MCP servers",
       {"cmd-shift-m"},
       {"ctrl-shift-m"},
       G::Anywhere,
       "window::ShowMcp",
       kRoot,
       toggle<Overlay::Mcp, command::OpenMcp, command::CloseMcp>,
       {.title = "MCP servers…", .icon = Icon::Server, .command = run<command::OpenMcp>}},
      {"open_schedules",
       "Scheduled tasks",
       {"cmd-shift-s"},
       {"ctrl-shift-s"},
       G::Anywhere,
       "window::ShowSchedules",
       kRoot,
       toggle<Overlay::Schedules, command::OpenSchedules, command::CloseSchedules>,
       {.title = "Scheduled tasks", .icon = Icon::History, .command = run<command::OpenSchedules>}},
      {"open_remote",
       "Remote control",
       {"cmd-shift-r"},
       {"ctrl-shift-r"},
       G::Anywhere,
       "window::ShowRemote",
       kRoot,
       toggle<Overlay::Remote, command::OpenRemote, command::CloseRemote>,
       {.title = "Remote control…", .icon = Icon::Server, .command = run<command::OpenRemote>}},
      {"open_history",
       "Search history",
       {"cmd-shift-h"},
       {"ctrl-shift-h"},
       G::Anywhere,
       "window::OpenHistory",
       kRoot,
       run<command::OpenHistory>,
       {.title = "Search history", .icon = Icon::History, .id = "search_history"}},
      {"toggle_chapters",
       "Jump to chapter",
       {"cmd-shift-j"},
       {"ctrl-shift-j"},
       G::Anywhere,
       "window::ToggleChapters",
       kRoot,
       nullptr,
       {.title = "Jump to chapter…",
        .icon = Icon::ListTree,
        .command = run<command::OpenChapters>,
        .id = "jump_chapter"}},
      {"toggle_diff",
       "Show or hide changes",
       {"cmd-shift-d"},
       {"ctrl-shift-d"},
       G::Anywhere,
       "window::ToggleDiff",
       kRoot,
       nullptr,
       {.title = "Show changes",
        .icon = Icon::FileDiff,
        .command = show_changes,
        .id = "show_changes"}},
      {"toggle_terminal",
       "Show or hide terminal",
       {"ctrl-`"},
       {"ctrl-`"},
       G::Anywhere,
       "window::ToggleTerminal"},
      {"toggle_dictation",
       "Start or stop dictation",
       {"cmd-shift-space"},
       {"ctrl-shift-space"},
       G::Anywhere,
       "composer::ToggleDictation",
       kRoot,
       run<command::ToggleDictation>,
       {.title = "Start dictation", .icon = Icon::Mic, .title_now = dictation_title}},
      {"toggle_tasks",
       "Show or hide tasks",
       {"cmd-shift-t"},
       {"ctrl-shift-t"},
       G::Anywhere,
       "window::ToggleTasks",
       kRoot,
       nullptr,
       {.title = "Toggle tasks pane", .icon = Icon::ListChecks, .command = toggle_tasks_pane}},
      {"toggle_browser",
       "Show or hide browser",
       {"cmd-shift-b"},
       {"ctrl-shift-b"},
       G::Anywhere,
       "window::ToggleBrowser",
       kRoot,
       nullptr,
       {.title = "Open browser pane",
        .icon = Icon::Monitor,
        .command = open_browser_pane,
        .id = "open_browser"}},
      {"rename_session",
       "Rename session",
       {"f2"},
       {"f2"},
       G::Anywhere,
       "window::RenameActiveSession",
       kRoot,
       nullptr,
       {.title = "Rename session", .command = start_rename}},
      {"delete_session",
       "Delete session",
       {"cmd-backspace"},
       {"ctrl-backspace"},
       G::Anywhere,
       "window::DeleteActiveSession",
       kRoot,
       nullptr,
       {.title = "Delete session", .icon = Icon::Close, .command = ask_delete_session}},
      {"cycle_permission_mode",
       "Cycle permission mode",
       {"shift-tab"},
       {"shift-tab"},
       G::Anywhere,
       "window::CyclePermissionMode"},
      {"cycle_transcript_view",
       "Cycle transcript view",
       {"cmd-o"},
       {"ctrl-o"},
       G::Anywhere,
       "window::CycleTranscriptView"},
      {"stop", "Stop the running turn", {"escape"}, {"escape"}, G::Anywhere, "composer::Stop"},
      {"focus_next",
       "Next control",
       {"tab"},
       {"tab"},
       G::Anywhere,
       "a11y::FocusNext",
       kRoot,
       run<command::FocusNext>},
      // The transcript moves from anywhere in the window; in the composer Shift+PageUp and
      // Shift+PageDown do it too, and Ctrl+Home and Ctrl+End stay the field's.
      {"scroll_page_up",
       "Scroll the conversation up a page",
       {"pageup", "shift-pageup"},
       {"pageup", "shift-pageup"},
       G::Anywhere,
       "transcript::PageUp"},
      {"scroll_page_down",
       "Scroll the conversation down a page",
       {"pagedown", "shift-pagedown"},
       {"pagedown", "shift-pagedown"},
       G::Anywhere,
       "transcript::PageDown"},
      {"scroll_to_start",
       "Go to the start of the conversation",
       {"cmd-home"},
       {"ctrl-home"},
       G::Anywhere,
       "transcript::ScrollToStart"},
      {"scroll_to_end",
       "Go to the newest message",
       {"cmd-end"},
       {"ctrl-end"},
       G::Anywhere,
       "transcript::ScrollToEnd"},
      // The composer's own keys are the text field's: listed here, bound there.
      {"send", "Send message", {"enter"}, {"enter"}, G::Composer, ""},
      {"newline", "New line", {"shift-enter"}, {"shift-enter"}, G::Composer, ""},
      {"focus_prev",
       "Previous control",
       {"shift-tab"},
       {"shift-tab"},
       G::FocusedControl,
       "a11y::FocusPrev",
       "A11yControl",
       run<command::FocusPrevious>},
      {"activate",
       "Press the focused control",
       {"enter", "space"},
       {"enter", "space"},
       G::FocusedControl,
       "a11y::Activate",
       "A11yControl"},
  };
  return table;
}

// Searches the rows in order. The pointer leads into the static table, so callers may keep it; an
// id that is not there gives null.
const KeyCommand* key_command(std::string_view id) {
  const auto& table = key_commands();
  const auto row = std::ranges::find(table, id, &KeyCommand::id);
  return row == table.end() ? nullptr : &*row;
}

// Only rows with a command of their own are named, since these are the ones TableAction can stand
// for. "toggle_diff" has a command in its palette entry but none for its key, so it is left out.
std::vector<std::string_view> key_command_action_names() {
  std::vector<std::string_view> names;
  for (const KeyCommand& row : key_commands())
    if (row.command != nullptr) names.push_back(row.action);
  return names;
}

// Has to run before anything calls bind, which stops the program on an unregistered name. It
// covers only the table's own actions; names such as "window::ToggleTerminal", whose rows have no
// command, must be registered by other means.
void register_key_command_actions() {
  ui::ActionRegistry& registry = ui::ActionRegistry::global();
  for (std::string_view name : key_command_action_names()) {
    // A name already registered keeps its entry, so calling this again adds nothing twice.
    if (registry.find(name) != nullptr) continue;
    registry.add(
        {name,
         ui::action_type_id(name),
         [name](const ui::ActionArgs&) -> std::expected<std::unique_ptr<ui::Action>, std::string> {
           // The name is captured as a view into the static table, so this builder stays usable
           // after the function returns.
           return std::make_unique<TableAction>(name);
         },
         {}});
  }
}

// Makes new bindings on every call, so a caller may move them away. The order of the batches is
// part of the result: default_key_bindings binds them in this order, and the label lookup takes
// the first match in it.
std::vector<std::vector<ui::KeyBinding>> default_key_binding_batches() {
  std::vector<std::vector<ui::KeyBinding>> batches;
  auto batch = [&](std::vector<ui::KeyBinding> b) { batches.push_back(std::move(b)); };
  // Escape in Root is bound here to cancel a deletion, and twice more below, to close the usage
  // view and to stop dictation.
  batch(bind_all(
      {{"enter", "sidebar::ConfirmDelete", "Root"}, {"escape", "sidebar::CancelDelete", "Root"}}));
  // Shift+Tab is in this batch as the permission mode's key and in the next as the way back
  // through controls, where its context is A11yControl.
  batch(command_batch(G::Anywhere));
  batch(command_batch(G::FocusedControl));
  // The pickers keep the keyboard in their field, their arrows moving the highlight; in the other
  // overlays Tab walks the overlay's own controls, which hold the keyboard while it is open.
  for (std::string_view context : {"Palette", "History", "AgentPicker"})
    batch(unbind_all({"tab", "shift-tab"}, context));
  // Where Tab walks a card's or an overlay's controls, Shift+Tab walks them back from its fields
  // too, where it would else cycle the permission mode of the session beneath.
  for (std::string_view context : {"SessionSearch", "Shortcuts", "Settings", "Plugins", "Mcp",
                                   "Memory", "Remote", "Providers", "Updates", "Schedules"})
    batch(bind_all({{"shift-tab", "a11y::FocusPrev", context}}));
  // With the keyboard on the window itself, a paste goes to the composer as typing does.
  batch(
      bind_all({{"ctrl-v", "text_field::Paste", "Root"}, {"cmd-v", "text_field::Paste", "Root"}}));
  // This and the next bind the same key in the same context to different actions, each in a batch
  // of its own.
  batch(bind_all({{"escape", "composer::CloseUsage", "Root"}}));
  batch(bind_all({{"escape", "composer::StopDictation", "Root"}}));
  // Escape inside an overlay closes it.
  for (const KeyRow& close : {KeyRow{"escape", "window::CloseShortcuts", "Shortcuts"},
                              KeyRow{"escape", "window::CloseSettings", "Settings"},
                              KeyRow{"escape", "window::ClosePlugins", "Plugins"},
                              KeyRow{"escape", "window::CloseMcp", "Mcp"},
                              KeyRow{"escape", "window::CloseMemory", "Memory"},
                              KeyRow{"escape", "window::CloseUpdates", "Updates"},
                              KeyRow{"escape", "window::CloseSchedules", "Schedules"},
                              KeyRow{"escape", "window::CloseRemote", "Remote"},
                              KeyRow{"escape", "window::CloseProviders", "Providers"}})
    batch({bind(close)});
  // These four keys come again in history_field_key_bindings, for the text field inside this
  // context.
  batch(bind_all({{"up", "history::HistoryUp", "History"},
                  {"down", "history::HistoryDown", "History"},
                  {"enter", "history::HistoryConfirm", "History"},
                  {"escape", "history::HistoryDismiss", "History"}}));
  batch(bind_all({{"up", "palette::PaletteUp", "Palette"},
                  {"down", "palette::PaletteDown", "Palette"},
                  {"enter", "palette::PaletteConfirm", "Palette"},
                  {"escape", "palette::PaletteDismiss", "Palette"}}));
  // No Escape here: a marked list has keys to move and to open, but none to dismiss it.
  batch(bind_all({{"up", "marked_list::MarkUp", "MarkedList"},
                  {"down", "marked_list::MarkDown", "MarkedList"},
                  {"enter", "marked_list::OpenMarked", "MarkedList"}}));
  batch(bind_all({{"up", "agent_picker::AgentUp", "AgentPicker"},
                  {"down", "agent_picker::AgentDown", "AgentPicker"},
                  {"enter", "agent_picker::AgentConfirm", "AgentPicker"},
                  {"escape", "agent_picker::AgentDismiss", "AgentPicker"}}));
  // The Ctrl form comes first because the label of SendReview is taken from the first binding
  // found, giving "Ctrl+Enter".
  batch(bind_all({{"ctrl-enter", "diff_review::SendReview", "DiffComment"},
                  {"cmd-enter", "diff_review::SendReview", "DiffComment"}}));
  // Tab takes the suggestion. Enter has no binding in this context, so these rows give it no part
  // in accepting one.
  batch(bind_all({{"up", "composer_suggestions::SuggestUp", "ComposerSuggestions"},
                  {"down", "composer_suggestions::SuggestDown", "ComposerSuggestions"},
                  {"tab", "composer_suggestions::SuggestAccept", "ComposerSuggestions"},
                  {"escape", "composer_suggestions::SuggestDismiss", "ComposerSuggestions"}}));
  // Ctrl+V types its control byte in the shell, where the window's paste would take it to the
  // composer; the page keys move the shell's own screen.
  batch(unbind_all(
      {"enter", "escape", "f2", "ctrl-backspace", "ctrl-n", "ctrl-k", "tab", "shift-tab", "ctrl-o",
       "ctrl-v", "pageup", "pagedown", "shift-pageup", "shift-pagedown", "ctrl-home", "ctrl-end"},
      "Terminal"));
  // The arrows for suggestions are bound again right after the field's own keys, this time for a
  // TextField inside ComposerSuggestions, so that they are also named for the place where the
  // typing happens.
  batch(text_field_key_bindings());
  batch(
      bind_all({{"up", "composer_suggestions::SuggestUp", "ComposerSuggestions > TextField"},
                {"down", "composer_suggestions::SuggestDown", "ComposerSuggestions > TextField"}}));
  // Enter and Escape appear twice in one batch without a clash, because each pair names a
  // different card.
  batch(bind_all({{"enter", "permission::AllowOnce", "PermissionCard"},
                  {"escape", "permission::DenyPermission", "PermissionCard"},
                  {"enter", "question::SubmitQuestion", "QuestionCard"},
                  {"escape", "question::DismissQuestion", "QuestionCard"}}));
  batch(bind_all({{"enter", "browser_dialog::AcceptDialog", "BrowserDialog"},
                  {"escape", "browser_dialog::DismissDialog", "BrowserDialog"}}));
  // Keys pressed in a page go to the page, not to the window's controls.
  batch(unbind_all({"enter",     "escape",   "space",        "backspace",      "tab",
                    "shift-tab", "up",       "down",         "left",           "right",
                    "ctrl-a",    "ctrl-c",   "ctrl-v",       "ctrl-x",         "ctrl-z",
                    "pageup",    "pagedown", "shift-pageup", "shift-pagedown", "ctrl-home",
                    "ctrl-end"},
                   "BrowserPage"));
  return batches;
}

// Not among the default batches, so default_key_bindings does not bind these and the label lookup
// does not see them; whoever needs them binds them separately. Enter and Escape are included, so
// the field can confirm or dismiss the search without losing the keyboard.
std::vector<ui::KeyBinding> history_field_key_bindings() {
  return bind_all({{"up", "history::HistoryUp", "History > TextField"},
                   {"down", "history::HistoryDown", "History > TextField"},
                   {"enter", "history::HistoryConfirm", "History > TextField"},
                   {"escape", "history::HistoryDismiss", "History > TextField"}});
}

// Only the arrows are given for the field. Enter opens the marked row through the MarkedList
// context alone, and is not bound here for the text field within it.
std::vector<ui::KeyBinding> marked_list_field_key_bindings() {
  return bind_all({{"up", "marked_list::MarkUp", "MarkedList > TextField"},
                   {"down", "marked_list::MarkDown", "MarkedList > TextField"}});
}

// The table's actions must be registered before this runs, since making the batches looks up every
// name.
void default_key_bindings(ui::App& app) {
  // Each batch goes over in its own bind_keys call and is moved, as the list is made afresh and
  // used only here.
  for (auto& batch : default_key_binding_batches()) app.bind_keys(std::move(batch));
}

}  // namespace app

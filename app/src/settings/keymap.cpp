/*
 * Builds the application's key bindings and hands them to the framework. They come from two
 * sources: the command table, whose Ctrl chords command_batch joins to actions through
 * kCommandActions, and bindings written out by hand for the panels, cards, terminal and browser
 * page. default_key_binding_batches puts both in one fixed order, and default_key_bindings binds
 * them batch by batch in that order. Several batches bind the same key in the same context, so
 * their order is part of the result.
 */
#include "app/src/settings/keymap.h"

#include "app/src/core/actions.h"
#include "app/src/views/cards/card_actions.h"
#include "app/src/views/composer/agent_picker.h"
#include "app/src/views/sidebar/delete_confirm.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/app.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace app {

namespace {

using G = KeyCommandGroup;

// Which action each command id binds to, in which context; ids not named bind nothing.
struct CommandAction {
  // Compared as text with KeyCommand::id. A misspelt id is not reported: the command stays in the
  // table but gets no binding.
  std::string_view id;
  std::string_view context;
  // A maker and not a ready action, because each binding takes ownership of its own: open_palette
  // has two Ctrl chords and so needs two actions.
  std::unique_ptr<ui::Action> (*make)();
};

// Gives each action type a plain function whose address fits in the constant table below; the type
// must be constructible without arguments.
template <class A>
std::unique_ptr<ui::Action> make_action() {
  return std::make_unique<A>();
}

// "send" and "newline" have no row here, so the command table lists them without binding them.
// Shift-Tab serves two commands, told apart by context: cycle_permission_mode in Root and
// focus_prev in A11yControl.
const CommandAction kCommandActions[] = {
    {"new_session", "Root", make_action<sidebar::NewSession>},
    {"new_worktree_session", "Root", make_action<sidebar::NewWorktreeSession>},
    {"open_palette", "Root", make_action<palette::TogglePalette>},
    {"open_settings", "Root", make_action<sidebar::ShowSettings>},
    {"show_shortcuts", "Root", make_action<sidebar::ShowShortcuts>},
    {"open_plugins", "Root", make_action<sidebar::ShowPlugins>},
    {"open_mcp", "Root", make_action<sidebar::ShowMcp>},
    {"open_schedules", "Root", make_action<sidebar::ShowSchedules>},
    {"open_remote", "Root", make_action<sidebar::ShowRemote>},
    {"open_history", "Root", make_action<sidebar::OpenHistory>},
    {"toggle_chapters", "Root", make_action<sidebar::ToggleChapters>},
    {"toggle_diff", "Root", make_action<sidebar::ToggleDiff>},
    {"toggle_terminal", "Root", make_action<sidebar::ToggleTerminal>},
    {"toggle_dictation", "Root", make_action<composer::ToggleDictation>},
    {"toggle_tasks", "Root", make_action<sidebar::ToggleTasks>},
    {"toggle_browser", "Root", make_action<sidebar::ToggleBrowser>},
    {"rename_session", "Root", make_action<sidebar::RenameActiveSession>},
    {"delete_session", "Root", make_action<sidebar::DeleteActiveSession>},
    {"cycle_permission_mode", "Root", make_action<sidebar::CyclePermissionMode>},
    {"cycle_transcript_view", "Root", make_action<sidebar::CycleTranscriptView>},
    {"stop", "Root", make_action<composer::Stop>},
    {"focus_next", "Root", make_action<a11y::FocusNext>},
    {"focus_prev", "A11yControl", make_action<a11y::FocusPrev>},
    {"activate", "A11yControl", make_action<a11y::Activate>},
};

// A constant binding the framework refuses is a programming error: stop at start-up.
template <class A>
ui::KeyBinding key(std::string_view keys, std::string_view context) {
  auto binding = ui::KeyBinding::make(keys, std::make_unique<A>(), context);
  if (!binding) {
    // The view need not end in a zero byte, so its length is passed along with the pointer.
    std::fprintf(stderr, "bad key binding %.*s: %s\n", int(keys.size()), keys.data(),
                 binding.error().c_str());
    std::abort();
  }
  return std::move(*binding);
}

// Like key(), for an action that already exists and whose type is known only through its row; a
// refusal stops the program without a message.
ui::KeyBinding bind_made(std::string_view keys, std::unique_ptr<ui::Action> action,
                         std::string_view context) {
  auto binding = ui::KeyBinding::make(keys, std::move(action), context);
  if (!binding) std::abort();
  return std::move(*binding);
}

// Joins the two tables by id, in the order of key_commands(). Only `ctrl_keys` become bindings:
// open_palette yields ctrl-k and ctrl-shift-p, and its cmd chords yield none here.
std::vector<ui::KeyBinding> command_batch(G group) {
  std::vector<ui::KeyBinding> batch;
  for (const KeyCommand& command : key_commands()) {
    if (command.group != group) continue;
    for (const CommandAction& row : kCommandActions) {
      // The scan goes on after a match, so an id with two rows would be bound once for each.
      if (row.id != command.id) continue;
      for (std::string_view keys : command.ctrl_keys)
        batch.push_back(bind_made(keys, row.make(), row.context));
    }
  }
  return batch;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the reference
// and to the views inside it.
const std::vector<KeyCommand>& key_commands() {
  static const std::vector<KeyCommand> table = {
      {"new_session", "New session", {"cmd-n"}, {"ctrl-n"}, G::Anywhere},
      {"new_worktree_session",
       "New session in a git worktree",
       {"cmd-shift-n"},
       {"ctrl-shift-n"},
       G::Anywhere},
      {"open_palette",
       "Command palette",
       {"cmd-k", "cmd-shift-p"},
       {"ctrl-k", "ctrl-shift-p"},
       G::Anywhere},
      {"open_settings", "Open settings", {"cmd-,"}, {"ctrl-,"}, G::Anywhere},
      {"show_shortcuts", "Keyboard shortcuts", {"cmd-/"}, {"ctrl-/"}, G::Anywhere},
      {"open_plugins", "Plugins and skills", {"cmd-shift-l"}, {"ctrl-shift-l"}, G::Anywhere},
      {"open_mcp", "MCP servers", {"cmd-shift-m"}, {"ctrl-shift-m"}, G::Anywhere},
      {"open_schedules", "Scheduled tasks", {"cmd-shift-s"}, {"ctrl-shift-s"}, G::Anywhere},
      {"open_remote", "Remote control", {"cmd-shift-r"}, {"ctrl-shift-r"}, G::Anywhere},
      {"open_history", "Search history", {"cmd-shift-h"}, {"ctrl-shift-h"}, G::Anywhere},
      {"toggle_chapters", "Jump to chapter", {"cmd-shift-j"}, {"ctrl-shift-j"}, G::Anywhere},
      {"toggle_diff", "Show or hide changes", {"cmd-shift-d"}, {"ctrl-shift-d"}, G::Anywhere},
      {"toggle_terminal", "Show or hide terminal", {"ctrl-`"}, {"ctrl-`"}, G::Anywhere},
      {"toggle_dictation",
       "Start or stop dictation",
       {"cmd-shift-space"},
       {"ctrl-shift-space"},
       G::Anywhere},
      {"toggle_tasks", "Show or hide tasks", {"cmd-shift-t"}, {"ctrl-shift-t"}, G::Anywhere},
      {"toggle_browser", "Show or hide browser", {"cmd-shift-b"}, {"ctrl-shift-b"}, G::Anywhere},
      {"rename_session", "Rename session", {"f2"}, {"f2"}, G::Anywhere},
      {"delete_session", "Delete session", {"cmd-backspace"}, {"ctrl-backspace"}, G::Anywhere},
      {"cycle_permission_mode", "Cycle permission mode", {"shift-tab"}, {"shift-tab"}, G::Anywhere},
      {"cycle_transcript_view", "Cycle transcript view", {"cmd-o"}, {"ctrl-o"}, G::Anywhere},
      {"stop", "Stop the running turn", {"escape"}, {"escape"}, G::Anywhere},
      {"focus_next", "Next control", {"tab"}, {"tab"}, G::Anywhere},
      {"send", "Send message", {"enter"}, {"enter"}, G::Composer},
      {"newline", "New line", {"shift-enter"}, {"shift-enter"}, G::Composer},
      {"focus_prev", "Previous control", {"shift-tab"}, {"shift-tab"}, G::FocusedControl},
      {"activate",
       "Press the focused control",
       {"enter", "space"},
       {"enter", "space"},
       G::FocusedControl},
  };
  return table;
}

// Makes a fresh set of bindings on every call and binds nothing itself.
std::vector<std::vector<ui::KeyBinding>> default_key_binding_batches() {
  std::vector<std::vector<ui::KeyBinding>> batches;
  // The braced lists passed in below are copied into the vector, as elements of an initializer
  // list cannot be moved from, so KeyBinding has to stay copyable.
  auto batch = [&](std::vector<ui::KeyBinding> b) { batches.push_back(std::move(b)); };
  // Escape in Root is bound four times in all: CancelDelete here, Stop from the Anywhere commands,
  // then CloseUsage and StopDictation further down. Moving one of these batches changes its rank
  // among the others.
  batch(
      {key<sidebar::ConfirmDelete>("enter", "Root"), key<sidebar::CancelDelete>("escape", "Root")});
  batch(command_batch(G::Anywhere));
  // The Composer group is not asked for; this batch holds Shift-Tab, Enter and Space for a focused
  // control.
  batch(command_batch(G::FocusedControl));
  // In Root, Tab moves the focus and Shift-Tab cycles the permission mode; NoAction takes both
  // keys in these panels. Updates and Schedules have an Escape binding below but are not in this
  // list.
  for (std::string_view context : {"Palette", "History", "Shortcuts", "Settings", "Plugins", "Mcp",
                                   "Memory", "Remote", "Providers", "AgentPicker"})
    batch({key<ui::NoAction>("tab", context), key<ui::NoAction>("shift-tab", context)});
  // With the keyboard on the window itself, a paste goes to the composer as typing does.
  batch({key<text_field::Paste>("ctrl-v", "Root"), key<text_field::Paste>("cmd-v", "Root")});
  batch({key<composer::CloseUsage>("escape", "Root")});
  batch({key<composer::StopDictation>("escape", "Root")});
  batch({key<sidebar::CloseShortcuts>("escape", "Shortcuts")});
  batch({key<sidebar::CloseSettings>("escape", "Settings")});
  batch({key<sidebar::ClosePlugins>("escape", "Plugins")});
  batch({key<sidebar::CloseMcp>("escape", "Mcp")});
  batch({key<sidebar::CloseMemory>("escape", "Memory")});
  batch({key<sidebar::CloseUpdates>("escape", "Updates")});
  batch({key<sidebar::CloseSchedules>("escape", "Schedules")});
  batch({key<sidebar::CloseRemote>("escape", "Remote")});
  batch({key<sidebar::CloseProviders>("escape", "Providers")});
  // history_field_key_bindings gives the same four keys for a text field inside the history panel;
  // a key changed here usually has to change there too.
  batch({key<history::HistoryUp>("up", "History"), key<history::HistoryDown>("down", "History"),
         key<history::HistoryConfirm>("enter", "History"),
         key<history::HistoryDismiss>("escape", "History")});
  batch({key<palette::PaletteUp>("up", "Palette"), key<palette::PaletteDown>("down", "Palette"),
         key<palette::PaletteConfirm>("enter", "Palette"),
         key<palette::PaletteDismiss>("escape", "Palette")});
  batch({key<agent_picker::AgentUp>("up", "AgentPicker"),
         key<agent_picker::AgentDown>("down", "AgentPicker"),
         key<agent_picker::AgentConfirm>("enter", "AgentPicker"),
         key<agent_picker::AgentDismiss>("escape", "AgentPicker")});
  // Both chords are bound by hand, since only the command table leaves the cmd form out.
  batch({key<diff_review::SendReview>("ctrl-enter", "DiffComment"),
         key<diff_review::SendReview>("cmd-enter", "DiffComment")});
  // Tab accepts a suggestion; Enter is not bound in this context.
  batch({key<composer_suggestions::SuggestUp>("up", "ComposerSuggestions"),
         key<composer_suggestions::SuggestDown>("down", "ComposerSuggestions"),
         key<composer_suggestions::SuggestAccept>("tab", "ComposerSuggestions"),
         key<composer_suggestions::SuggestDismiss>("escape", "ComposerSuggestions")});
  std::vector<ui::KeyBinding> terminal;
  // These keys have window bindings that would otherwise compete with the shell, such as ctrl-n
  // for a new session and ctrl-backspace for deleting one. Chords not listed, such as ctrl-` and
  // the ctrl-shift ones, keep their window commands. A new command on a plain Ctrl key that a
  // shell uses needs an entry here.
  for (std::string_view keys : {"enter", "escape", "f2", "ctrl-backspace", "ctrl-n", "ctrl-k",
                                "tab", "shift-tab", "ctrl-o"})
    terminal.push_back(key<ui::NoAction>(keys, "Terminal"));
  // Ctrl+V types its control byte in the shell; the window's paste would take it to the composer.
  terminal.push_back(key<ui::NoAction>("ctrl-v", "Terminal"));
  batch(std::move(terminal));
  batch(text_field_key_bindings());
  // Up and Down once more, for a text field inside the suggestions, placed after the text field's
  // own batch. Tab and Escape are not repeated for it.
  batch({key<composer_suggestions::SuggestUp>("up", "ComposerSuggestions > TextField"),
         key<composer_suggestions::SuggestDown>("down", "ComposerSuggestions > TextField")});
  // Enter on a permission card grants the request once, and Escape denies it.
  batch({key<permission::AllowOnce>("enter", "PermissionCard"),
         key<permission::DenyPermission>("escape", "PermissionCard"),
         key<question::SubmitQuestion>("enter", "QuestionCard"),
         key<question::DismissQuestion>("escape", "QuestionCard")});

  // Keys pressed in a page go to the page, not to the window's controls.
  std::vector<ui::KeyBinding> page;
  // ctrl-n, ctrl-k and f2 are not in this list, unlike the terminal's, so they keep their window
  // commands while a page has the keyboard.
  for (std::string_view keys :
       {"enter", "escape", "space", "backspace", "tab", "shift-tab", "up", "down", "left", "right",
        "ctrl-a", "ctrl-c", "ctrl-v", "ctrl-x", "ctrl-z"})
    page.push_back(key<ui::NoAction>(keys, "BrowserPage"));
  batch(std::move(page));

  return batches;
}

// Not part of default_key_binding_batches, so default_key_bindings does not install these; the
// caller has to bind them itself.
std::vector<ui::KeyBinding> history_field_key_bindings() {
  return {key<history::HistoryUp>("up", "History > TextField"),
          key<history::HistoryDown>("down", "History > TextField"),
          key<history::HistoryConfirm>("enter", "History > TextField"),
          key<history::HistoryDismiss>("escape", "History > TextField")};
}

void default_key_bindings(ui::App& app) {
  // The temporary list lives until the loop ends, so each batch can be moved out of it.
  for (auto& batch : default_key_binding_batches()) app.bind_keys(std::move(batch));
}

}  // namespace app

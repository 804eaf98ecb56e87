// The application's actions and default key bindings: every action known to the registry by its
// name, and how the installed bindings resolve keystrokes in the contexts that share them.
#include "app/src/core/actions.h"
#include "app/src/model/keymap.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "json/src/value.h"

#include <gtest/gtest.h>

#include <set>

namespace {

ui::Keymap installed() {
  ui::Keymap keymap;
  for (auto& batch : app::default_key_binding_batches()) keymap.add(std::move(batch));
  keymap.add(app::marked_list_field_key_bindings());
  return keymap;
}

// The action the first matching binding names in a stack of contexts (outermost first); "" when
// nothing matches, "unbound" when the best match binds no action.
std::string resolve(const ui::Keymap& keymap, std::string_view keys,
                    std::vector<std::string_view> contexts) {
  std::vector<ui::KeyContext> stack;
  for (auto c : contexts) stack.push_back(ui::KeyContext::parse(c));
  const auto matches = keymap.matches(*ui::parse_keystrokes(keys), stack);
  if (matches.empty()) return "";
  if (matches.front().binding->is_no_action()) return "unbound";
  return std::string(matches.front().binding->action->name());
}

TEST(Actions, EveryActionIsRegisteredOnceUnderItsName) {
  const auto names = app::application_action_names();
  EXPECT_EQ(names.size(), 101u);
  std::set<std::string_view> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  for (std::string_view name : names) {
    const ui::ActionRegistration* reg = ui::ActionRegistry::global().find(name);
    ASSERT_NE(reg, nullptr) << name;
    // Built from any JSON value, never failing; equal to any other instance, clone included.
    for (const char* data : {"null", "{\"a\":1}", "7"}) {
      auto built = reg->build(*ui::ActionArgs::parse(data));
      ASSERT_TRUE(built) << name;
      EXPECT_EQ((*built)->name(), name);
      EXPECT_TRUE((*built)->equals(*(*built)->clone()));
    }
  }
  EXPECT_FALSE(app::history::HistoryUp().equals(app::text_field::Up()));
  EXPECT_EQ(ui::ActionRegistry::global().find("window::NoSuchThing"), nullptr);
}

TEST(KeyBindings, TheCommandTableKeepsItsOrderAndForms) {
  const auto& commands = app::key_commands();
  ASSERT_EQ(commands.size(), 30u);
  EXPECT_EQ(commands.front().id, "new_session");
  EXPECT_EQ(commands[22].id, "scroll_page_up");
  EXPECT_EQ(commands[26].id, "send");
  int differing = 0;
  for (const auto& c : commands) {
    ASSERT_EQ(c.cmd_keys.size(), c.ctrl_keys.size()) << c.id;
    if (c.cmd_keys != c.ctrl_keys) ++differing;
  }
  EXPECT_EQ(differing, 19);
}

TEST(KeyBindings, KeystrokesResolveByContext) {
  const ui::Keymap keymap = installed();
  struct Case {
    std::string_view keys;
    std::vector<std::string_view> contexts;
    std::string action;
  };
  const std::vector<Case> cases{
      // Escape at the root: dictation first, then the popovers, then the stop, then the cancel.
      {"escape", {"Root"}, "composer::StopDictation"},
      {"enter", {"Root"}, "sidebar::ConfirmDelete"},
      {"shift-tab", {"Root"}, "window::CyclePermissionMode"},
      {"shift-tab", {"Root", "A11yControl"}, "a11y::FocusPrev"},
      // The composer is a text field, not a control: there Shift+Tab cycles the mode.
      {"shift-tab", {"Root", "TextField"}, "window::CyclePermissionMode"},
      {"shift-tab", {"Root", "Palette"}, "unbound"},
      {"tab", {"Root"}, "a11y::FocusNext"},
      {"tab", {"Root", "History"}, "unbound"},
      {"space", {"Root", "A11yControl"}, "a11y::Activate"},
      {"ctrl-k", {"Root"}, "palette::TogglePalette"},
      {"ctrl-shift-p", {"Root"}, "palette::TogglePalette"},
      {"ctrl-`", {"Root"}, "window::ToggleTerminal"},
      {"ctrl-n", {"Root", "Terminal"}, "unbound"},
      {"ctrl-v", {"Root", "Terminal"}, "unbound"},
      {"ctrl-shift-b", {"Root", "Terminal"}, "window::ToggleBrowser"},
      {"enter", {"Root", "TextField"}, "text_field::Submit"},
      {"shift-enter", {"Root", "TextField"}, "text_field::Newline"},
      {"up", {"Root", "ComposerSuggestions", "TextField"}, "composer_suggestions::SuggestUp"},
      {"up", {"Root", "TextField"}, "text_field::Up"},
      {"tab", {"Root", "ComposerSuggestions", "TextField"}, "composer_suggestions::SuggestAccept"},
      {"ctrl-enter", {"Root", "DiffComment"}, "diff_review::SendReview"},
      {"cmd-enter", {"Root", "DiffComment"}, "diff_review::SendReview"},
      {"escape", {"Root", "Settings"}, "window::CloseSettings"},
      {"enter", {"Root", "PermissionCard"}, "permission::AllowOnce"},
      {"escape", {"Root", "QuestionCard"}, "question::DismissQuestion"},
      // The page keys move the transcript from the composer and from a control; Ctrl+Home and
      // Ctrl+End stay a field's, and the terminal keeps them all for its shell.
      {"pageup", {"Root", "TextField"}, "transcript::PageUp"},
      {"shift-pagedown", {"Root", "TextField"}, "transcript::PageDown"},
      {"ctrl-home", {"Root", "TextField"}, "text_field::DocStart"},
      {"ctrl-home", {"Root", "A11yControl"}, "transcript::ScrollToStart"},
      {"ctrl-end", {"Root"}, "transcript::ScrollToEnd"},
      {"pageup", {"Root", "Terminal"}, "unbound"},
      {"shift-pageup", {"Root", "BrowserPage"}, "unbound"},
      // From a field of the search card or an overlay whose controls Tab walks, Shift+Tab walks
      // them back rather than cycle the mode beneath.
      {"shift-tab", {"Root", "SessionSearch", "TextField"}, "a11y::FocusPrev"},
      {"shift-tab", {"Root", "Providers", "TextField"}, "a11y::FocusPrev"},
      // A list that marks its rows takes the arrows and Enter, from its field too (whose Enter
      // is its own) and from a row the ring has (whose Enter presses it).
      {"down", {"Root", "MarkedList"}, "marked_list::MarkDown"},
      {"up", {"Root", "SessionSearch MarkedList", "TextField"}, "marked_list::MarkUp"},
      {"up", {"Root", "MarkedList", "A11yControl"}, "marked_list::MarkUp"},
      {"enter", {"Root", "MarkedList"}, "marked_list::OpenMarked"},
      {"enter", {"Root", "MarkedList", "TextField"}, "text_field::Submit"},
      {"enter", {"Root", "MarkedList", "A11yControl"}, "a11y::Activate"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve(keymap, c.keys, c.contexts), c.action) << c.keys;

  // Escape on a control inside any overlay runs the overlay's own close action.
  const std::pair<std::string_view, std::string> overlays[] = {
      {"Settings", "window::CloseSettings"},
      {"History", "history::HistoryDismiss"},
      {"Shortcuts", "window::CloseShortcuts"},
      {"Plugins", "window::ClosePlugins"},
      {"Mcp", "window::CloseMcp"},
      {"Memory", "window::CloseMemory"},
      {"Updates", "window::CloseUpdates"},
      {"Remote", "window::CloseRemote"},
      {"Providers", "window::CloseProviders"},
      {"Schedules", "window::CloseSchedules"},
      {"Palette", "palette::PaletteDismiss"},
  };
  for (const auto& [context, action] : overlays)
    EXPECT_EQ(resolve(keymap, "escape", {"Root", context, "A11yControl"}), action) << context;

  // The four escapes of the root are tried in this order.
  std::vector<std::string> escapes;
  std::vector<ui::KeyContext> root{ui::KeyContext::parse("Root")};
  for (const auto& m : keymap.matches(*ui::parse_keystrokes("escape"), root))
    escapes.emplace_back(m.binding->action->name());
  EXPECT_EQ(escapes, (std::vector<std::string>{"composer::StopDictation", "composer::CloseUsage",
                                               "composer::Stop", "sidebar::CancelDelete"}));
}

}  // namespace

// How keystrokes are shown: one key's label, a keystroke split into its keys, a command's
// keystroke as one text, and the model's list of commands with their first keystroke.
#include "app/src/model/key_labels.h"
#include "app/src/model/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Labels = std::vector<std::string>;

// The second argument of key_label chooses between word and glyph. A key without a glyph of its
// own gives its word in both forms, and a name not known to the table is shown with its first
// letter raised, as "delete" becomes "Delete". Raising follows Unicode and may lengthen the text:
// "ß" becomes "SS".
TEST(KeyLabels, EachNameHasItsWordAndGlyph) {
  struct Case {
    const char* name;
    const char* word;
    const char* glyph;
  };
  const Case cases[] = {{"", "", ""},
                        {"up", "↑", "↑"},
                        {"down", "↓", "↓"},
                        {"left", "←", "←"},
                        {"right", "→", "→"},
                        {"tab", "Tab", "Tab"},
                        {"space", "Space", "Space"},
                        {"escape", "Esc", "Esc"},
                        {"enter", "Enter", "⏎"},
                        {"backspace", "Backspace", "⌫"},
                        {"shift", "Shift", "⇧"},
                        {"alt", "Alt", "⌥"},
                        {"ctrl", "Ctrl", "⌃"},
                        {"cmd", "Super", "⌘"},
                        {"pageup", "Page Up", "Page Up"},
                        {"pagedown", "Page Down", "Page Down"},
                        {"home", "Home", "Home"},
                        {"f2", "F2", "F2"},
                        {"n", "N", "N"},
                        {",", ",", ","},
                        {"`", "`", "`"},
                        {"delete", "Delete", "Delete"},
                        // Names match exactly: a capital letter is no known name.
                        {"Enter", "Enter", "Enter"},
                        {"ß", "SS", "SS"}};
  for (const Case& c : cases) {
    EXPECT_EQ(app::key_label(c.name, false), c.word) << c.name;
    EXPECT_EQ(app::key_label(c.name, true), c.glyph) << c.name;
  }
}

TEST(KeyLabels, AKeystrokeSplitsAtEachDashButAMinusKey) {
  struct Case {
    const char* keys;
    Labels labels;
  };
  // A dash separates keys only when something follows it. In "ctrl--" the first dash separates and
  // the second is the minus key, giving "Ctrl" and "-". In "ctrl-" nothing follows, so the whole
  // text is taken as one unknown name and shown as "Ctrl-".
  const Case cases[] = {
      {"ctrl-shift-m", {"Ctrl", "Shift", "M"}},
      {"ctrl-shift-p", {"Ctrl", "Shift", "P"}},
      {"ctrl-`", {"Ctrl", "`"}},
      {"ctrl-shift-space", {"Ctrl", "Shift", "Space"}},
      {"shift-tab", {"Shift", "Tab"}},
      {"escape", {"Esc"}},
      {"ctrl-backspace", {"Ctrl", "Backspace"}},
      {"f2", {"F2"}},
      {"ctrl--", {"Ctrl", "-"}},
      {"-", {"-"}},
      {"", {""}},
      {"ctrl-", {"Ctrl-"}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::keystroke_labels(c.keys), c.labels) << c.keys;
}

TEST(KeyLabels, ACommandShowsItsFirstKeystroke) {
  struct Case {
    const char* id;
    const char* shown;
  };
  // The labels are joined with a plus sign. Two commands may show the same key, as send and
  // activate both do with Enter.
  const Case cases[] = {{"new_session", "Ctrl+N"},
                        {"new_worktree_session", "Ctrl+Shift+N"},
                        {"open_palette", "Ctrl+K"},
                        {"open_settings", "Ctrl+,"},
                        {"show_shortcuts", "Ctrl+/"},
                        {"toggle_dictation", "Ctrl+Shift+Space"},
                        {"rename_session", "F2"},
                        {"delete_session", "Ctrl+Backspace"},
                        {"cycle_permission_mode", "Shift+Tab"},
                        {"stop", "Esc"},
                        {"focus_next", "Tab"},
                        {"send", "Enter"},
                        {"newline", "Shift+Enter"},
                        {"activate", "Enter"}};
  for (const Case& c : cases) EXPECT_EQ(app::keystroke_for_command(c.id), c.shown) << c.id;
  // An id outside the command table gives no text.
  EXPECT_EQ(app::keystroke_for_command("open_project"), std::nullopt);
  // Each command in the table must have a keystroke to show, so adding one without a key fails
  // here.
  for (const app::KeyCommand& command : app::key_commands())
    EXPECT_TRUE(app::keystroke_for_command(command.id).has_value()) << command.id;
}

// A key bound outside the command table is found through its binding, the first registered one.
TEST(KeyLabels, AnActionShowsTheKeystrokeOfItsFirstBinding) {
  // The struct serves both lists below: words for keystroke_for_action, glyphs for
  // key_cap_for_action.
  struct Case {
    const char* action;
    std::optional<std::string> shown;
  };
  const Case cases[] = {{"diff_review::SendReview", "Ctrl+Enter"},
                        {"palette::PaletteDismiss", "Esc"},
                        {"window::ShowSettings", "Ctrl+,"},
                        {"window::NoSuchThing", std::nullopt}};
  // An action that is not bound gives an empty optional, not an empty text.
  for (const Case& c : cases) EXPECT_EQ(app::keystroke_for_action(c.action), c.shown) << c.action;
  // A key cap shows the same binding in glyphs where a key has one.
  const Case caps[] = {{"palette::PaletteConfirm", "⏎"},
                       {"palette::PaletteDismiss", "Esc"},
                       {"palette::PaletteUp", "↑"},
                       {"diff_review::SendReview", "⌃+⏎"},
                       {"window::NoSuchThing", std::nullopt}};
  for (const Case& c : caps) EXPECT_EQ(app::key_cap_for_action(c.action), c.shown) << c.action;
}

// Shift+Tab is two commands: the note of each says where the other one holds. Keys that only
// sections of their own share (Enter in the composer and on a control) need no note.
TEST(KeyLabels, AKeyTwoSectionsShareSaysWhereEachHolds) {
  // The notes are not mirror images. One command's note tells where it holds, while the other's
  // names the command that takes the key elsewhere.
  EXPECT_EQ(app::shared_key_note("cycle_permission_mode"),
            "In the composer too; not on a focused control");
  EXPECT_EQ(app::shared_key_note("focus_prev"), "Elsewhere it is “Cycle permission mode”");
  // An unknown id is answered like a command without a shared key, so a caller need not check the
  // id first.
  for (const char* id : {"send", "activate", "stop", "focus_next", "new_session", "no_such"})
    EXPECT_EQ(app::shared_key_note(id), std::nullopt) << id;
}

TEST(KeyLabels, TheModelListHasEveryCommandInTableOrder) {
  const auto list = app::command_key_list(false);
  // The size is asserted before the entries are indexed. The number is fixed, so adding or
  // removing a command means changing it here as well.
  ASSERT_EQ(list.size(), 30u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Entries are compared by index, so the order of the command table is part of what the model
    // sees. Of several keystrokes only the first is listed.
    EXPECT_EQ(list[i].action, app::key_commands()[i].id);
    EXPECT_EQ(list[i].keys, app::key_commands()[i].ctrl_keys.front());
  }
  // Fixed entries back up the loop, which compares two results of the same table and would not
  // notice a change in the table itself.
  EXPECT_EQ(list[2].action, "open_palette");
  EXPECT_EQ(list[2].keys, "ctrl-k");
  // Passing true takes the cmd form of the keys: new_session becomes "cmd-n" instead of "ctrl-n".
  EXPECT_EQ(app::command_key_list(true)[0].keys, "cmd-n");
}

}  // namespace

// The text field's actions and key table: names, building from any JSON, equality, and the keys
// that reach each action in the key context "TextField" and only there.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/keymap.h"

namespace {

// The names come from the same row macro that lists the actions, so a new row is built and checked
// here without a second list to edit.
TEST(TextFieldActions, EveryActionIsDeclaredAndBuildsFromAnyValue) {
  // QV_NAME uses the first column of a row and drops op, so the row for Copy becomes
  // "text_field::Copy".
  const char* names[] = {
#define QV_NAME(Name, op) "text_field::" #Name,
      QV_TEXT_FIELD_ACTION_ROWS(QV_NAME)
#undef QV_NAME
  };
  // The count is pinned, so adding or removing a row fails here until the number is changed with
  // it.
  EXPECT_EQ(std::size(names), 34u);
  // Null, an object and a plain string stand for any JSON value, and the build must accept each of
  // them.
  for (const char* args : {"null", "{\"a\":1}", "\"text\""}) {
    auto parsed = ui::ActionArgs::parse(args);
    ASSERT_TRUE(parsed);
    for (const char* name : names) {
      auto built = ui::ActionRegistry::global().build(name, *parsed);
      ASSERT_TRUE(built) << name << " from " << args;
      EXPECT_EQ((*built)->name(), name);
    }
  }
  // Two separate Copy objects are equal, while Copy and Cut differ although neither is given a
  // value.
  EXPECT_TRUE(app::text_field::Copy{}.equals(app::text_field::Copy{}));
  EXPECT_FALSE(app::text_field::Copy{}.equals(app::text_field::Cut{}));
}

TEST(TextFieldActions, TheKeyTableBindsInTheTextFieldContext) {
  const auto bindings = app::text_field_key_bindings();
  ASSERT_EQ(bindings.size(), 55u);
  ui::Keymap keymap;
  keymap.add(bindings);
  // The two context lists differ only in "TextField", so a key that matches in the first and not
  // in the second owes its match to that context.
  const std::vector<ui::KeyContext> in_field{ui::KeyContext::parse("Root"),
                                             ui::KeyContext::parse("TextField")};
  const std::vector<ui::KeyContext> outside{ui::KeyContext::parse("Root")};
  struct Case {
    const char* keys;
    std::string_view action;
  } cases[] = {
      {"backspace", "text_field::Backspace"},
      {"ctrl-backspace", "text_field::DeleteWordLeft"},
      {"alt-backspace", "text_field::DeleteWordLeft"},
      {"cmd-backspace", "text_field::DeleteToLineStart"},
      {"ctrl-shift-left", "text_field::SelectWordLeft"},
      {"cmd-shift-right", "text_field::SelectEnd"},
      {"ctrl-home", "text_field::DocStart"},
      {"ctrl-shift-end", "text_field::SelectDocEnd"},
      {"ctrl-delete", "text_field::DeleteWordRight"},
      {"ctrl-shift-z", "text_field::Redo"},
      {"ctrl-y", "text_field::Redo"},
      {"cmd-shift-z", "text_field::Redo"},
      {"enter", "text_field::Submit"},
      {"shift-enter", "text_field::Newline"},
      {"escape", "text_field::Cancel"},
      {"ctrl-x", "text_field::Cut"},
  };
  for (const auto& c : cases) {
    auto typed = ui::parse_keystrokes(c.keys);
    ASSERT_TRUE(typed) << c.keys;
    auto matches = keymap.matches(*typed, in_field);
    // A second binding for the same keys in this context would give two matches, so front() is
    // read only once the match is known to be the sole one.
    ASSERT_EQ(matches.size(), 1u) << c.keys;
    EXPECT_EQ(matches.front().binding->action->name(), c.action) << c.keys;
    EXPECT_TRUE(keymap.matches(*typed, outside).empty()) << c.keys;
  }
}

}  // namespace

// Each text field of the window that lies inside something the keyboard presses (the cards inside
// the conversation, the forms inside their overlays, a rename inside its row, a comment inside
// the changes pane), typed into key by key as a keyboard types, each key pressed with its text:
// the text arrives whole, spaces and all, and what the field sends carries it so. Space and
// Enter still press a control that is not a field.
// ctest shards: 3
#include "app/src/core/cards_state.h"
#include "app/src/core/root.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/typed_keys.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr std::string_view kTyped = "my answer x y z";

// A field, how the keyboard gets into it as a person gets it there, and, where the field sends
// what it holds, how it is sent and that it arrived whole.
class FieldKeys;
struct FieldCase {
  const char* name;
  std::function<void(FieldKeys&)> reach;
  std::function<void(FieldKeys&)> send = {};
  bool masked = false;
  // Whether frames of the window are written, in light and dark, once the text is typed.
  bool framed = false;
};

class FieldKeys : public apptest::StandinSessionWindow,
                  public ::testing::WithParamInterface<FieldCase> {
 public:
  using StandinSessionWindow::model;
  using StandinSessionWindow::run;

  void SetUp() override {
    StandinSessionWindow::SetUp();
    // A repository, so that the changes pane has a file whose lines take comments.
    ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    std::filesystem::create_directories(project_ / "src");
    std::ofstream(project_ / "src" / "example.cpp") << "int main() {\n  return 1;\n}\n";
    ASSERT_EQ(std::system(("cd '" + project_.string() +
                           "' && git init -q -b main && git config user.name Tester && "
                           "git config user.email t@t && git add -A && git commit -q -m init")
                              .c_str()),
              0);
    id_ = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    show_session(id_);
    ASSERT_TRUE(win_->pump_until([&] { return start_up_answered(); }));
  }

  bool until(const std::function<bool()>& done) { return win_->pump_until(done); }
  bool shown(const std::string& id) {
    redraw();
    return w().bounds(id).has_value();
  }
  bool until_shown(const std::string& id) {
    return win_->pump_until([&] { return shown(id); });
  }
  void click(const std::string& id) {
    ASSERT_TRUE(until_shown(id)) << id;
    ASSERT_TRUE(w().click(id)) << id;
    redraw();
  }
  void press(std::string_view keys) {
    w().keystrokes(keys);
    redraw();
  }
  void prompt(const std::string& text) {
    ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id_, text),
              204);
  }
  // The text of the field the keyboard is in, as it tells the platform's text input.
  std::optional<std::string> focused_field_text() {
    ui::InputHandler* input = w().window().focused_input_handler();
    if (input == nullptr) return std::nullopt;
    return input->text_for_range({0, 4096});
  }
  // The turn ended with an answer that holds `text`.
  bool answered_with(const std::string& text) {
    return win_->pump_until([&] {
      const auto& t = model().transcript;
      if (t.empty() || t.back().role != "assistant" || running(id_)) return false;
      return std::ranges::any_of(t.back().parts, [&](const auto& p) {
        const auto* part = std::get_if<app::TextPart>(&p);
        return part && part->text.find(text) != std::string::npos;
      });
    });
  }
  const app::SessionEntry* session() {
    const auto& s = model().sessions;
    const auto it = std::ranges::find(s, id_, &app::SessionEntry::id);
    return it == s.end() ? nullptr : &*it;
  }
  std::string focused() { return model().focus.id.value_or(""); }
  // Tab, or Shift+Tab, until the keyboard is on `control`.
  void walk_to(const std::string& control, bool back = false) {
    for (int i = 0; i < 80 && focused() != control; ++i) press(back ? "shift-tab" : "tab");
    ASSERT_EQ(focused(), control);
  }
  // The session's row menu, opened by its button.
  void open_row_menu() {
    ASSERT_TRUE(w().move_to("session-" + id_));
    redraw();
    click("menu-" + id_);
  }
  // The changes pane showing the two files the stand-in's edit changed.
  void show_changes() {
    press("ctrl-shift-d");
    prompt("diff:apply");
    ASSERT_TRUE(win_->pump_until([&] {
      return model().diff.files.size() == 2 && model().git && model().git->dirty && !running(id_);
    }));
  }

  std::string id_;
  // The rail names the project's parent folder from the home folder ("~"), the same in every run.
  qvtest::ScopedEnv home_env_{{"HOME", home_.path().string()}};
};

using F = FieldKeys;
const std::string kTypedText(kTyped);

// The field of the card the stand-in raises for `marker`, sent by a press on `button`, or by Enter
// in the field where none is named, which the agent answers with `answer`.
FieldCase card(const char* name, std::string marker, std::string field, std::string button,
               std::string answer) {
  return {.name = name,
          .reach =
              [=](F& f) {
                f.prompt(marker);
                f.click(field);
              },
          .send =
              [=](F& f) {
                if (button.empty())
                  f.press("enter");
                else
                  f.click(button);
                EXPECT_TRUE(f.answered_with(answer));
              },
          .framed = true};
}

const FieldCase kFields[] = {
    card("question_other", "a question for you", "question-0-other-field", "",
         "You chose: " + kTypedText + "."),
    card("plan_feedback", "plan:ready", "plan-feedback-field", "plan-reject",
         "You asked me to keep planning: " + kTypedText),
    {"provider_search",
     [](F& f) {
       f.run(app::command::OpenProviders{});
       ASSERT_TRUE(f.until([&] { return !f.model().providers_panel.loading; }));
       f.click("providers-search-field");
     }},
    {.name = "provider_key",
     .reach =
         [](F& f) {
           f.run(app::command::OpenProviders{});
           ASSERT_TRUE(f.until([&] { return !f.model().providers_panel.loading; }));
           f.click("provider-connect-brightline");
         },
     .masked = true},
    {"skills_filter",
     [](F& f) {
       f.run(app::command::OpenPlugins{});
       f.click("plugins-filter-field");
     }},
    {"session_rename", [](F& f) { f.press("f2"); },
     [](F& f) {
       f.press("enter");
       EXPECT_TRUE(f.until([&] { return f.session()->title == kTypedText; }));
     }},
    {"group_name",
     [](F& f) {
       f.open_row_menu();
       f.click("new-group-" + f.id_);
     },
     [](F& f) {
       f.press("enter");
       ASSERT_EQ(f.model().groups.size(), 1u);
       EXPECT_EQ(f.model().groups[0].name, kTypedText);
     }},
    {"schedule_when",
     [](F& f) {
       f.press("ctrl-shift-s");
       f.click("schedule-when");
     }},
    {"schedule_prompt",
     [](F& f) {
       f.press("ctrl-shift-s");
       f.click("schedule-prompt");
     }},
    {"review_comment",
     [](F& f) {
       f.show_changes();
       f.click("diff-comment-add-0-3");
     },
     [](F& f) {
       f.click("diff-comment-save");
       ASSERT_EQ(f.model().diff.comments.size(), 1u);
       EXPECT_EQ(f.model().diff.comments[0].text, kTypedText);
     }},
    {"commit_message",
     [](F& f) {
       f.show_changes();
       f.click("git-commit-message");
     }},
    {"session_search", [](F& f) { f.click("search"); }},
    {"folder_path", [](F& f) { f.click("open-folder"); }},
    {"model_search", [](F& f) { f.click("model-pill"); }},
    {"palette", [](F& f) { f.press("ctrl-k"); }},
    {"history_search", [](F& f) { f.press("ctrl-shift-h"); }},
    {"memory_search",
     [](F& f) {
       f.run(app::command::OpenMemory{});
       f.click("memory-search-field");
     }},
    {"composer", [](F& f) { f.click("composer"); },
     [](F& f) {
       EXPECT_EQ(f.model().composer.text, kTypedText);
       f.press("enter");
       EXPECT_TRUE(f.until([&] {
         return std::ranges::any_of(f.model().transcript, [](const app::TranscriptMessage& m) {
           return m.role == "user" && std::ranges::any_of(m.parts, [](const auto& p) {
                    const auto* text = std::get_if<app::TextPart>(&p);
                    return text && text->text == kTypedText;
                  });
         });
       }));
     }},
};

TEST_P(FieldKeys, TheTextTypedKeyByKeyArrivesWhole) {
  const FieldCase& c = GetParam();
  c.reach(*this);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(focused_field_text()) << "the keyboard is in a field";
  press("ctrl-a backspace");
  press(apptest::keys_typing(kTyped));
  std::string shown(kTyped);
  if (c.masked) {
    shown.clear();
    for (std::size_t i = 0; i < kTyped.size(); ++i) shown += "•";
  }
  EXPECT_EQ(focused_field_text(), shown);
  if (c.framed) {
    w().move_to(ui::Point{ui::px(1), ui::px(1)});
    write_frames(std::string("typed_") + c.name);
  }
  if (c.send) c.send(*this);
}

INSTANTIATE_TEST_SUITE_P(EachNestedField, FieldKeys, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

// Beside the card's field, its options and buttons are still pressed by Space and Enter: the
// keys typed go to the field, Space on an option chooses it (and empties the field of a
// single-answer question), and Enter on Submit sends the choice.
using CardControls = FieldKeys;

TEST_F(CardControls, SpaceAndEnterPressTheCardsControlsBesideItsField) {
  prompt("a question for you");
  click("question-0-other-field");
  press(apptest::keys_typing(kTyped));
  ASSERT_EQ(focused_field_text(), kTypedText);
  walk_to("question-0-option-1", true);
  press("space");
  const auto& sheets = win_->root().view.cards->answer_sheets;
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets.begin()->second.selections.front(), std::vector<std::string>{"Thorough"});
  EXPECT_EQ(focused(), "question-0-option-1") << "the keyboard stays on the option";
  walk_to("question-submit");
  press("enter");
  EXPECT_TRUE(answered_with("You chose: Thorough."));
}

}  // namespace

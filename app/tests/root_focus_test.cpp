// The window opens with the keyboard on the root: the root's keys work and typed letters reach
// the composer before the person has clicked anything. Typed with key events, as the keyboard
// types: a letter typed on a button goes to the composer, a space presses the button, and a
// focused text field keeps what is typed into it, whatever else it is; nothing typed with Ctrl or
// Alt, nor anything typed while a picture or the usage popover covers the window, reaches the
// composer.
#include "app/src/core/changes_state.h"
#include "app/src/core/media_view_state.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/tests/support/model_window.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

namespace {

TEST(RootFocus, KeysWorkBeforeTheFirstClick) {
  qvtest::TempDir project;
  apptest::WindowApp win(project.path(), ui::headless::Rendering::Recorded);
  win.draw();
  win.window().keystrokes("ctrl-shift-h");
  win.draw();
  EXPECT_TRUE(win.window().bounds("history-search")) << "a root binding opens the history";
  win.window().keystrokes("escape");
  win.draw();
  ASSERT_FALSE(win.window().bounds("history-search"));
  win.window().keystrokes("h i");
  EXPECT_EQ(win.model().composer.text, "hi") << "typing from anywhere goes to the composer";
}

class RootTyping : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel&) override {}
  app::Root& root() { return win_->root(); }
  // Each character as the key that types it.
  void type_keys(std::string_view text) {
    std::string keys;
    for (char ch : text) {
      if (!keys.empty()) keys += ' ';
      const auto c = static_cast<unsigned char>(ch);
      keys += ch == ' '         ? std::string("space")
              : std::isupper(c) ? "shift-" + std::string(1, char(std::tolower(c)))
                                : std::string(1, ch);
    }
    w().keystrokes(keys);
    redraw();
  }
  std::string text_of(const ui::Entity<app::TextField>& field) {
    return field.read(win_->test_app().app()).text;
  }
  void tab_to(const std::string& control) {
    for (int i = 0; i < 40 && model().focus.id != control; ++i) {
      w().keystrokes("tab");
      redraw();
    }
    ASSERT_EQ(model().focus.id, control);
  }
};

TEST_F(RootTyping, AFocusedTextFieldThatIsAlsoAControlKeepsWhatIsTypedIntoIt) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<const ui::Entity<app::TextField>*()> field;
  };
  const Case cases[] = {
      {"the browser's address field",
       [&] {
         w().keystrokes("ctrl-shift-b");
         redraw();
         ASSERT_TRUE(w().click("browser-url"));
       },
       [&]() -> const ui::Entity<app::TextField>* {
         const auto& pane = root().view.browser_pane.entity;
         if (!pane) return nullptr;
         const app::BrowserPane& p = pane->read(win_->test_app().app());
         return p.address ? &*p.address : nullptr;
       }},
      {"the folder field",
       [&] {
         root().changes->no_folder_dialog = true;
         ASSERT_TRUE(w().click("open-folder"));
       },
       [&]() -> const ui::Entity<app::TextField>* {
         return root().changes->folder_field ? &root().changes->folder_field->field : nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    redraw();
    const ui::Entity<app::TextField>* field = c.field();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(app::text_field_focused(*field, w().window()));
    ASSERT_TRUE(model().focus.id) << "the field is a registered control";
    const std::string before = text_of(*field);
    type_keys("127.0.0.1:8765/ Hi");
    EXPECT_EQ(text_of(*field), before + "127.0.0.1:8765/ Hi");
    EXPECT_EQ(model().composer.text, "") << "nothing typed into the field reaches the composer";
    EXPECT_TRUE(app::text_field_focused(*field, w().window()));
  }
}

TEST_F(RootTyping, ALetterTypedOnAButtonGoesToTheComposerAndASpacePressesTheButton) {
  tab_to("collapse-sidebar");
  type_keys("Hi");
  EXPECT_EQ(model().composer.text, "Hi");
  EXPECT_EQ(model().focus.id, "composer") << "the keyboard follows the letters";

  tab_to("collapse-sidebar");
  type_keys(" ");
  EXPECT_FALSE(root().view.sidebar_shown) << "the space pressed the button";
  EXPECT_EQ(model().composer.text, "Hi");

  // With a modifier that makes a key a command, nothing is typed.
  root().view.composer.root_focus.focus(w().window());
  redraw();
  w().keystrokes("alt-x ctrl-x alt-shift-y");
  redraw();
  EXPECT_EQ(model().composer.text, "Hi");
}

TEST_F(RootTyping, NothingTypedWhileAPictureOrTheUsagePopoverCoversTheWindowReachesTheComposer) {
  const std::pair<const char*, std::function<void(app::Root&, bool)>> covers[] = {
      {"the picture viewer",
       [](app::Root& r, bool on) {
         if (on)
           r.view.media->lightbox = app::Lightbox{{}, "shot.png", std::nullopt, 0};
         else
           r.view.media->lightbox.reset();
       }},
      {"the usage popover", [](app::Root& r, bool on) { r.rail->usage_open = on; }},
  };
  for (const auto& [name, cover] : covers) {
    SCOPED_TRACE(name);
    root().view.composer.root_focus.focus(w().window());
    cover(root(), true);
    redraw();
    type_keys("ab");
    EXPECT_EQ(model().composer.text, "");
    cover(root(), false);
    redraw();
  }
  type_keys("ab");
  EXPECT_EQ(model().composer.text, "ab");
}

}  // namespace

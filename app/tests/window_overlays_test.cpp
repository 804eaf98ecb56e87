// The modal overlays in the window against the stand-in engine, driven as a person drives them:
// each opens over a dimmed backdrop with the keyboard inside it, closes by escape, by its "×" and
// by a press on the backdrop, and gives the keyboard back to the element that had it (else the
// root; the settings panel, to the composer). An opener closes the overlays it names; two open
// at once are stacked in their fixed order; a press on the backdrop reaches nothing under it.
#include "app/src/core/rail_state.h"
#include "app/src/core/run_command.h"
#include "app/src/views/memory/memory_panel.h"
#include "app/src/views/overlays/history_overlay.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/plugins_panel.h"
#include "app/src/views/plugins/providers_overlay.h"
#include "app/src/views/schedules/schedules_overlay.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/overlay_cases.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/keystroke.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using app::Overlay;

using apptest::kOverlays;
using apptest::OverlayCase;

class WindowOverlays : public apptest::StandinWindow {
 protected:
  void SetUp() override {
    StandinWindow::SetUp();
    open_window();
    // Ctrl+N and the panels that ask the engine need it there first.
    ASSERT_TRUE(win_->pump_until([&] { return win_->root().blocking.has_value(); }));
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  bool shown(const std::string& id) {
    win_->draw();
    return w().bounds(id).has_value();
  }
  void run(app::RootCommand command) {
    auto entity = ui::root_view<app::Root>(w().window());
    (void)entity->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      app::run_root_command(r, std::move(command), w().window(), cx);
    });
    win_->draw();
  }
  void open(const OverlayCase& c) {
    if (c.keys)
      w().keystrokes(c.keys);
    else
      run(c.open);
    win_->draw();
  }
  bool open_now(Overlay o) { return app::overlay_open(root(), o); }
  const std::optional<app::HistoryField>& history_field() {
    return root().view.overlays.history.entity->read(w().app()).field;
  }
  const ui::FocusHandle& composer() {
    return root().view.composer.field->read(w().app()).focus_handle;
  }
  bool focused(const ui::FocusHandle& h) { return h.is_focused(w().window()); }
  // Where the keyboard goes when the overlay opens: the search or filter field of the history,
  // the plugins panel, the providers and the memory panel, the scheduled tasks' When field, else
  // the overlay's own handle.
  bool keyboard_inside(Overlay o) {
    if (o == Overlay::History)
      return history_field() && app::text_field_focused(history_field()->field, w().window());
    if (o == Overlay::Plugins)
      return root().view.overlays.plugins.entity &&
             root().view.overlays.plugins.entity->read(w().app()).filter &&
             app::text_field_focused(
                 root().view.overlays.plugins.entity->read(w().app()).filter->field, w().window());
    if (o == Overlay::Providers)
      return root().view.overlays.providers.entity &&
             root().view.overlays.providers.entity->read(w().app()).search &&
             app::text_field_focused(
                 root().view.overlays.providers.entity->read(w().app()).search->field,
                 w().window());
    // The memory panel gives its search field the keyboard as it opens.
    if (o == Overlay::Memory)
      return root().view.overlays.memory.entity &&
             root().view.overlays.memory.entity->read(w().app()).search &&
             app::text_field_focused(
                 root().view.overlays.memory.entity->read(w().app()).search->field, w().window());
    if (o == Overlay::Schedules)
      return root().view.overlays.schedules.entity &&
             !root().view.overlays.schedules.entity->read(w().app()).fields.empty() &&
             app::text_field_focused(
                 root().view.overlays.schedules.entity->read(w().app()).fields.front().field,
                 w().window());
    return focused(root().view.overlays.slot(o).focus);
  }
  // A point of the backdrop outside every panel: the bottom right corner of the window.
  void press_backdrop(ui::MouseButton button = ui::MouseButton::Left) {
    w().click(ui::Point{ui::px(1270), ui::px(810)}, button);
    win_->draw();
  }
};

TEST_F(WindowOverlays, EachOverlayClosesByEscapeItsCrossAndItsBackdropAndGivesTheKeyboardBack) {
  ASSERT_TRUE(root().view.composer.field);
  const std::pair<const char*, std::function<void(const std::string&)>> ways[] = {
      {"escape", [&](const std::string&) { w().keystrokes("escape"); }},
      {"cross", [&](const std::string& name) { ASSERT_TRUE(w().click(name + "-close")); }},
      {"backdrop", [&](const std::string&) { press_backdrop(); }},
  };
  for (const OverlayCase& c : kOverlays) {
    for (const auto& [way, close] : ways) {
      SCOPED_TRACE(std::string(c.name) + " by " + way);
      composer().focus(w().window());
      win_->draw();
      open(c);
      ASSERT_TRUE(open_now(c.overlay));
      EXPECT_TRUE(shown(std::string(c.name) + "-backdrop"));
      EXPECT_TRUE(shown(c.overlay == Overlay::Settings    ? std::string("settings-content")
                        : c.overlay == Overlay::Providers ? std::string("providers-list")
                                                          : std::string(c.name) + "-items"));
      EXPECT_TRUE(keyboard_inside(c.overlay));
      close(c.name);
      win_->draw();
      EXPECT_FALSE(open_now(c.overlay));
      EXPECT_FALSE(shown(std::string(c.name) + "-backdrop"));
      EXPECT_TRUE(focused(composer())) << "the keyboard goes back to the composer that had it";
    }
  }
  EXPECT_FALSE(history_field()) << "the search field goes with its overlay";
}

// Tab and Shift+Tab leave the keyboard inside the overlay (they walk the overlay's own controls,
// and do nothing in history, whose field keeps the keyboard), so escape closes it however many
// times they were pressed.
TEST_F(WindowOverlays, TheKeyboardStaysInsideEveryOverlayAndEscapeClosesItFromThere) {
  auto inside = [&](Overlay o) {
    const auto focused = w().window().focused();
    return focused &&
           w().window().focus_ancestor_of(root().view.overlays.slot(o).focus.id(), focused->id());
  };
  for (const OverlayCase& c : kOverlays) {
    SCOPED_TRACE(c.name);
    composer().focus(w().window());
    win_->draw();
    open(c);
    ASSERT_TRUE(open_now(c.overlay));
    std::set<std::string> reached;
    for (const char* keys : {"tab", "tab", "shift-tab", "tab", "tab", "tab"}) {
      w().keystrokes(keys);
      win_->draw();
      ASSERT_TRUE(inside(c.overlay)) << "after " << keys;
      if (root().model.focus.id) reached.insert(*root().model.focus.id);
    }
    if (c.overlay != Overlay::History) {
      EXPECT_FALSE(reached.empty()) << "Tab reaches the overlay's controls";
    }
    w().keystrokes("escape");
    win_->draw();
    EXPECT_FALSE(open_now(c.overlay));
    EXPECT_TRUE(focused(composer()));
  }
  // The palette too: its keys stay with it, and escape closes it.
  composer().focus(w().window());
  w().keystrokes("ctrl-k");
  ASSERT_TRUE(root().model.overlays[app::Overlay::Palette]);
  w().keystrokes("tab shift-tab escape");
  EXPECT_FALSE(root().model.overlays[app::Overlay::Palette]);
}

// The memory panel opens over the shortcuts overlay, which draws itself after the window's
// render: the panel on top still holds the keyboard, and escape closes the two one at a time,
// each giving the keyboard back to what had it before.
TEST_F(WindowOverlays, ThePanelOpenedOverTheShortcutsHoldsTheKeyboardUntilEscapeClosesIt) {
  auto inside = [&](Overlay o) {
    const auto focused = w().window().focused();
    return focused &&
           w().window().focus_ancestor_of(root().view.overlays.slot(o).focus.id(), focused->id());
  };
  composer().focus(w().window());
  win_->draw();
  w().keystrokes("ctrl-/");
  win_->draw();
  ASSERT_TRUE(open_now(Overlay::Shortcuts));
  run(app::command::OpenMemory{});
  ASSERT_TRUE(open_now(Overlay::Shortcuts));
  ASSERT_TRUE(open_now(Overlay::Memory));
  EXPECT_TRUE(keyboard_inside(Overlay::Memory));
  // From its close button, the keys walk the panel's own controls.
  root().view.a11y->handles.at("memory-close").handle.focus(w().window());
  win_->draw();
  for (const char* keys : {"tab", "tab", "shift-tab", "tab"}) {
    w().keystrokes(keys);
    win_->draw();
    ASSERT_TRUE(inside(Overlay::Memory)) << "after " << keys;
    EXPECT_NE(root().model.focus.id, "shortcuts-close") << "after " << keys;
  }
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(open_now(Overlay::Memory));
  ASSERT_TRUE(open_now(Overlay::Shortcuts));
  EXPECT_TRUE(inside(Overlay::Shortcuts)) << "back to the overlay under it";
  w().keystrokes("tab");
  win_->draw();
  EXPECT_TRUE(inside(Overlay::Shortcuts));
  w().keystrokes("escape");
  win_->draw();
  EXPECT_FALSE(open_now(Overlay::Shortcuts));
  EXPECT_TRUE(focused(composer()));
}

// A switch of the MCP servers overlay takes the keyboard when it is pressed, and gives way to a
// dimmed one while its request runs: escape still closes the overlay, during and after it.
TEST_F(WindowOverlays, EscapeClosesTheMcpOverlayAfterOneOfItsSwitchesWasPressed) {
  for (bool wait_for_the_answer : {false, true}) {
    SCOPED_TRACE(wait_for_the_answer ? "after the answer" : "while it runs");
    w().keystrokes("ctrl-shift-m");
    ASSERT_TRUE(win_->pump_until([&] { return shown("mcp-toggle-docs"); }));
    ASSERT_TRUE(w().click("mcp-toggle-docs"));
    win_->draw();
    if (wait_for_the_answer) {
      ASSERT_TRUE(win_->pump_until([&] { return !root().model.mcp_panel.pending_server; }));
    }
    w().keystrokes("escape");
    win_->draw();
    EXPECT_FALSE(open_now(Overlay::Mcp));
    ASSERT_TRUE(win_->pump_until([&] { return !root().model.mcp_panel.pending_server; }));
  }
}

TEST_F(WindowOverlays, WithNothingRememberedTheKeyboardGoesToTheRootOrFromSettingsToTheComposer) {
  for (const OverlayCase& c : kOverlays) {
    SCOPED_TRACE(c.name);
    // With nothing focused no key reaches the window, so the overlay opens from its command.
    w().window().blur();
    win_->draw();
    run(c.open);
    ASSERT_TRUE(keyboard_inside(c.overlay));
    w().keystrokes("escape");
    win_->draw();
    ASSERT_FALSE(open_now(c.overlay));
    if (c.overlay == Overlay::Settings)
      EXPECT_TRUE(focused(composer()));
    else
      EXPECT_TRUE(focused(root().view.composer.root_focus));
  }
  // The overlay's own key closes it too, and a second close is harmless.
  w().keystrokes("ctrl-/");
  ASSERT_TRUE(open_now(Overlay::Shortcuts));
  w().keystrokes("ctrl-/");
  EXPECT_FALSE(open_now(Overlay::Shortcuts));
  run(app::command::CloseShortcuts{});
  EXPECT_FALSE(open_now(Overlay::Shortcuts));
}

TEST_F(WindowOverlays, EachOpenerClosesTheOverlaysItNamesAndTheRestStackInOrder) {
  composer().focus(w().window());
  w().keystrokes("ctrl-shift-h");
  ASSERT_TRUE(open_now(Overlay::History));
  w().keystrokes("ctrl-/");
  EXPECT_FALSE(open_now(Overlay::History));
  EXPECT_FALSE(history_field());
  EXPECT_TRUE(open_now(Overlay::Shortcuts));
  run(app::command::OpenUpdates{});
  EXPECT_FALSE(open_now(Overlay::Shortcuts));
  EXPECT_TRUE(open_now(Overlay::Updates));
  w().keystrokes("ctrl-shift-m");
  EXPECT_FALSE(open_now(Overlay::Updates)) << "MCP closes updates";
  EXPECT_TRUE(keyboard_inside(Overlay::Mcp));
  w().keystrokes("ctrl-,");
  EXPECT_FALSE(open_now(Overlay::Mcp)) << "settings close MCP";
  ASSERT_TRUE(open_now(Overlay::Settings));

  // Settings leave updates open and updates leave settings: both show, updates on top, and
  // escape closes only the one that has the keyboard.
  run(app::command::OpenUpdates{});
  ASSERT_TRUE(open_now(Overlay::Settings));
  ASSERT_TRUE(open_now(Overlay::Updates));
  EXPECT_TRUE(shown("settings-backdrop"));
  ASSERT_TRUE(w().click("updates-close")) << "the later overlay takes the press";
  win_->draw();
  EXPECT_FALSE(open_now(Overlay::Updates));
  EXPECT_TRUE(open_now(Overlay::Settings));
  EXPECT_TRUE(keyboard_inside(Overlay::Settings)) << "back to the settings that had it";
  run(app::command::OpenUpdates{});
  w().keystrokes("escape");
  EXPECT_FALSE(open_now(Overlay::Updates));
  EXPECT_TRUE(open_now(Overlay::Settings));
  w().keystrokes("escape");
  EXPECT_FALSE(open_now(Overlay::Settings));
  EXPECT_TRUE(focused(composer()));

  // Remote control closes MCP; the providers close remote control.
  w().keystrokes("ctrl-shift-m");
  w().keystrokes("ctrl-shift-r");
  EXPECT_FALSE(open_now(Overlay::Mcp));
  EXPECT_TRUE(open_now(Overlay::Remote));
  run(app::command::OpenProviders{});
  EXPECT_FALSE(open_now(Overlay::Remote));
  EXPECT_TRUE(open_now(Overlay::Providers));
  w().keystrokes("escape");
  EXPECT_TRUE(focused(composer()));
}

// What an opener closes before its overlay opens: the composer's model picker and mode menu, the
// usage popover and the chapter list. The model picker closes the mode menu; the MCP overlay
// forgets the error of its last load.
// Text typed after an opener closed the history, before the next frame moves the keyboard out of
// its search field, searches nothing and leaves the history closed.
TEST_F(WindowOverlays, TextTypedAsAnOpenerClosesTheHistoryDoesNotOpenItAgain) {
  w().keystrokes("ctrl-shift-h");
  ASSERT_TRUE(keyboard_inside(Overlay::History));
  const std::string query = root().model.history.query;
  ASSERT_TRUE(w().window().dispatch_keystroke(*ui::parse_keystroke("ctrl-/")));
  (void)w().window().dispatch_text("x");
  win_->draw();
  EXPECT_FALSE(open_now(Overlay::History));
  EXPECT_TRUE(open_now(Overlay::Shortcuts));
  EXPECT_EQ(root().model.history.query, query);
}

TEST_F(WindowOverlays, EachOpenerClosesThePopupsUnderItFirst) {
  const std::pair<app::RootCommand, app::RootCommand> openers[] = {
      {app::command::OpenPalette{}, app::command::ClosePalette{}},
      {app::command::OpenHistory{}, app::command::CloseHistory{}},
      {app::command::OpenShortcuts{}, app::command::CloseShortcuts{}},
      {app::command::OpenSettings{}, app::command::CloseSettings{}},
      {app::command::OpenSchedules{}, app::command::CloseSchedules{}},
      {app::command::OpenPlugins{}, app::command::ClosePlugins{}},
      {app::command::OpenMcp{}, app::command::CloseMcp{}},
      {app::command::OpenUpdates{}, app::command::CloseUpdates{}},
      {app::command::OpenRemote{}, app::command::CloseRemote{}},
      {app::command::OpenProviders{}, app::command::CloseProviders{}},
  };
  app::PickersState& pickers = root().view.pickers;
  for (const auto& [open, close] : openers) {
    SCOPED_TRACE(static_cast<int>(open.kind()));
    run(app::command::OpenModelPicker{});
    ASSERT_TRUE(pickers.model_picker);
    pickers.mode_menu_open = true;
    root().rail->usage_open = true;
    root().view.chapter_list_open = true;
    run(open);
    EXPECT_FALSE(pickers.model_picker);
    EXPECT_FALSE(pickers.mode_menu_open);
    EXPECT_FALSE(root().rail->usage_open);
    EXPECT_FALSE(root().view.chapter_list_open);
    run(close);
  }
  pickers.mode_menu_open = true;
  run(app::command::OpenModelPicker{});
  EXPECT_FALSE(pickers.mode_menu_open) << "the model picker opens in place of the mode menu";
  root().model.mcp_panel.error = "Could not connect search";
  run(app::command::OpenMcp{});
  EXPECT_FALSE(root().model.mcp_panel.error);
}

TEST_F(WindowOverlays, APressOnTheBackdropClosesItAndReachesNothingUnderIt) {
  const std::string id =
      qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  ASSERT_TRUE(win_->pump_until([&] { return w().bounds("session-" + id).has_value(); }));
  const ui::Bounds row = *w().bounds("session-" + id);
  // Over the row's left end, where no panel reaches.
  const ui::Point over_row{row.origin.x + ui::px(12), row.center().y};
  for (const char* keys : {"ctrl-/", "ctrl-shift-h", "ctrl-,"}) {
    SCOPED_TRACE(keys);
    w().keystrokes(keys);
    win_->draw();
    w().click(over_row, ui::MouseButton::Right);
    win_->draw();
    EXPECT_TRUE(w().bounds("shortcuts-backdrop") || w().bounds("history-backdrop") ||
                w().bounds("settings-backdrop"))
        << "the right button leaves it open";
    w().click(over_row);
    win_->draw();
    EXPECT_FALSE(w().bounds("shortcuts-backdrop") || w().bounds("history-backdrop") ||
                 w().bounds("settings-backdrop"));
    EXPECT_FALSE(win_->model().active_session_id) << "the row under the backdrop stays shut";
  }
  // A press inside the panel, away from its controls, leaves it open.
  w().keystrokes("ctrl-/");
  win_->draw();
  const ui::Bounds panel = *w().bounds("shortcuts-items");
  w().click(ui::Point{panel.origin.x + ui::px(4), panel.origin.y + ui::px(4)});
  EXPECT_TRUE(shown("shortcuts-backdrop"));
}

TEST_F(WindowOverlays, TheSidebarAndItsMenusOpenTheirOverlays) {
  struct Case {
    std::vector<std::string> presses;
    Overlay overlay;
  } cases[] = {
      {{"history"}, Overlay::History},
      {{"plugins-row"}, Overlay::Plugins},
      {{"schedules"}, Overlay::Schedules},
      {{"more-row", "more-mcp"}, Overlay::Mcp},
      {{"more-row", "providers-row"}, Overlay::Providers},
      {{"more-row", "remote-row"}, Overlay::Remote},
      {{"more-row", "more-shortcuts"}, Overlay::Shortcuts},
      {{"more-row", "more-updates"}, Overlay::Updates},
      {{"user-row", "settings-row"}, Overlay::Settings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses.back());
    for (const std::string& id : c.presses) {
      win_->draw();
      ASSERT_TRUE(w().click(id));
    }
    win_->draw();
    EXPECT_TRUE(open_now(c.overlay));
    EXPECT_TRUE(keyboard_inside(c.overlay));
    w().keystrokes("escape");
    win_->draw();
    EXPECT_FALSE(open_now(c.overlay));
  }
}

// A press on an overlay's empty space (the providers panel's header, the palette's footer) leaves
// the keyboard in its field: the letters typed next go on into it.
TEST_F(WindowOverlays, APressOnAnOverlaysEmptySpaceLeavesTheKeysInItsField) {
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* panel;
    // The point pressed, in the panel's bounds.
    ui::Point (*empty)(const ui::Bounds&);
    std::function<std::string()> typed;
  } cases[] = {
      {"the providers panel", [&] { run(app::command::OpenProviders{}); }, "providers",
       [](const ui::Bounds& b) {
         return ui::Point{b.center().x, b.top() + ui::px(8)};
       },
       [&] {
         const auto& search = root().view.overlays.providers.entity->read(w().app()).search;
         return search ? search->field.read(w().app()).text : std::string("(none)");
       }},
      {"the palette's footer", [&] { w().keystrokes("ctrl-k"); }, "palette",
       [](const ui::Bounds& b) {
         return ui::Point{b.right() - ui::px(30), b.bottom() - ui::px(21)};
       },
       [&] { return win_->model().palette.query; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    win_->draw();
    w().keystrokes("a");
    win_->draw();
    ASSERT_EQ(c.typed(), "a");
    const auto panel = w().bounds(c.panel);
    ASSERT_TRUE(panel);
    w().click(c.empty(*panel));
    win_->draw();
    ASSERT_TRUE(shown(std::string(c.panel))) << "the press closed nothing";
    w().keystrokes("b");
    win_->draw();
    EXPECT_EQ(c.typed(), "ab") << "the keys stayed in the field";
    w().keystrokes("escape");
    win_->draw();
  }
}

// Whichever door opens the providers overlay, it holds the keyboard: the letters typed go into its
// search and none into the composer behind it, and Escape closes it with the keyboard back where
// it came from (from the model picker, the composer the picker belongs to).
TEST_F(WindowOverlays, EveryDoorToTheProvidersGivesThemTheKeyboard) {
  ASSERT_TRUE(win_->pump_until([&] { return start_up_answered(); }));
  const auto click = [&](const char* id) {
    win_->draw();
    ASSERT_TRUE(w().click(id)) << id;
    win_->draw();
  };
  const auto type = [&](std::string_view text) {
    for (char ch : text) w().keystrokes(ch == ' ' ? std::string("space") : std::string(1, ch));
    win_->draw();
  };
  struct Case {
    const char* door;
    std::function<void()> open;
    // Whether the keyboard came from the composer, else from the sidebar's menu, which has
    // closed: it then goes back to the window's root.
    bool from_composer = true;
  };
  const Case cases[] = {
      {"the model picker's Connect provider",
       [&] {
         click("model-pill");
         click("model-picker-connect");
       }},
      {"the model picker's Connect provider by keys",
       [&] {
         click("model-pill");
         ASSERT_TRUE(root().view.pickers.model_picker);
         for (int i = 0; i < 40 && root().model.focus.id != "model-picker-connect"; ++i) {
           w().keystrokes("tab");
           win_->draw();
           win_->draw();
         }
         ASSERT_EQ(root().model.focus.id, std::optional<std::string>("model-picker-connect"));
         w().keystrokes("enter");
       }},
      {"the palette",
       [&] {
         w().keystrokes("ctrl-k");
         type("connect a provider");
         w().keystrokes("enter");
       }},
      {"the palette, opened over the model picker",
       [&] {
         click("model-pill");
         ASSERT_TRUE(root().view.pickers.model_picker);
         w().keystrokes("ctrl-k");
         type("connect a provider");
         w().keystrokes("enter");
       }},
      {"settings",
       [&] {
         w().keystrokes("ctrl-,");
         click("settings-tab-account");
         click("settings-providers");
       }},
      {"the sidebar's menu",
       [&] {
         click("more-row");
         click("providers-row");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.door);
    click("composer");
    ASSERT_TRUE(focused(composer()));
    ASSERT_NO_FATAL_FAILURE(c.open());
    win_->draw();
    win_->draw();
    ASSERT_TRUE(open_now(Overlay::Providers));
    EXPECT_TRUE(keyboard_inside(Overlay::Providers));
    type("brig");
    EXPECT_EQ(root().model.composer.text, "") << "nothing typed lands in the composer";
    const auto& search = root().view.overlays.providers.entity->read(w().app()).search;
    ASSERT_TRUE(search);
    EXPECT_EQ(search->field.read(w().app()).text, "brig");
    w().keystrokes("escape");
    win_->draw();
    win_->draw();
    EXPECT_FALSE(open_now(Overlay::Providers)) << "Escape closes it";
    EXPECT_TRUE(focused(c.from_composer ? composer() : root().view.composer.root_focus))
        << "the keyboard is back where it came from";
    run(app::command::SetComposerText{""});
  }
}

// Escape closes a menu of the sidebar as it closes an overlay, and the first press after it acts:
// no backdrop of a menu left open swallows it.
TEST_F(WindowOverlays, AfterEscapeClosesAMenuOrAnOverlayTheFirstPressActs) {
  struct Case {
    const char* name;
    std::vector<std::string> opening;
    const char* shown_while_open;
  } cases[] = {
      {"the sidebar's More menu", {"more-row"}, "more-menu"},
      {"the person's menu", {"user-row"}, "account-menu"},
      {"the providers overlay", {"more-row", "providers-row"}, "providers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& id : c.opening) {
      win_->draw();
      ASSERT_TRUE(w().click(id));
    }
    ASSERT_TRUE(shown(c.shown_while_open));
    w().keystrokes("escape");
    ASSERT_FALSE(shown(c.shown_while_open));
    ASSERT_TRUE(w().click("history"));
    win_->draw();
    EXPECT_TRUE(open_now(Overlay::History)) << "the press opened the history";
    w().keystrokes("escape");
    win_->draw();
    ASSERT_FALSE(open_now(Overlay::History));
  }
}

// A new session, or a session opened, changes what the window shows: every overlay over it
// closes first, and what is typed next goes to the composer, not under a backdrop.
TEST_F(WindowOverlays, ANewSessionOrAnOpenedOneClosesTheOverlayOverTheWindowFirst) {
  for (const OverlayCase& c : kOverlays) {
    SCOPED_TRACE(c.name);
    open(c);
    ASSERT_TRUE(open_now(c.overlay));
    const std::optional<std::string> before = root().model.active_session_id;
    w().keystrokes("ctrl-n");
    win_->draw();
    win_->draw();
    EXPECT_FALSE(open_now(c.overlay)) << "Ctrl+N closed it";
    // The session this Ctrl+N made, not the one an earlier case made, is the one opened.
    ASSERT_TRUE(win_->pump_until([&] {
      const auto& now = root().model.active_session_id;
      return now.has_value() && now != before;
    }));
    w().keystrokes("x");
    EXPECT_EQ(root().model.composer.text, "x");
    run(app::command::SetComposerText{""});

    open(c);
    ASSERT_TRUE(open_now(c.overlay));
    run(app::command::OpenSession{*root().model.active_session_id});
    EXPECT_FALSE(open_now(c.overlay)) << "opening a session closed it";
  }
}

}  // namespace

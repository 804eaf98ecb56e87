// The sidebar on the headless backend without an engine: the icons of its rows, the More and
// user menus with their backdrops, the session search, a folder header's new-session button and
// the drag of its right edge.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/settings/settings_file.h"
#include "app/src/settings/settings_saver.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/sidebar/sidebar.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/test_env.h"

#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The rule the table pins down: the first character of each of the first two words, upper-cased,
// and "U" when there is no word. So "a b c" gives "AB", and a name of blanks alone gives "U". One
// initial can grow to two letters when upper-cased, as in the case that yields "SSX".
TEST(UserInitials, TakeTheFirstCharactersOfTwoWordsUpperCased) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ada lovelace", "AL"},
      {"Ada", "A"},
      {"  \t ", "U"},
      {"", "U"},
      {"a b c", "AB"},
      {" x  y ", "XY"},
      // Whole characters, upper-cased by Unicode's rules, at any Unicode white space.
      {"\xc3\xa9mile zola", "\xc3\x89Z"},
      {"\xc3\xa9", "\xc3\x89"},
      {"e\xcc\x81mile", "E\xcc\x81"},
      {"\xc3\x9f x", "SSX"},
      {"\xe3\x80\x80\xce\xb1\xce\xb2\xc2\xa0\xce\xb3", "\xce\x91\xce\x93"},
      {"\xe6\x9d\x8e \xe5\xb0\x8f", "\xe6\x9d\x8e\xe5\xb0\x8f"},
      {"\xe2\x80\x83", "U"}};
  for (auto [name, initials] : cases) EXPECT_EQ(app::user_initials(name), initials) << name;
}

// Checks the width arithmetic alone, without a window. The drag is given as the width at its start
// plus how far the pointer has moved.
TEST(SidebarDragWidth, StaysWithinItsBoundsAndLeavesRoomForTheTranscript) {
  struct Case {
    float pointer;
    // The window's width; with none given, just the fixed bounds apply.
    std::optional<float> window;
    float width;
  };
  // The fixed bounds are 200 and 440. A 1280 px window still allows 440, but a 700 px one stops
  // the sidebar at 320, which leaves 380 for the rest. At 500 px the same sum would give 120, and
  // there the lower bound of 200 wins.
  const Case cases[] = {{300, std::nullopt, 300}, {100, std::nullopt, 200},
                        {900, std::nullopt, 440}, {500, 1280.0f, 440},
                        {500, 700.0f, 320},       {500, 500.0f, 200}};
  // Held at its edge (284), the edge follows the pointer.
  const app::AppModel model;
  // For a pointer at 100 the movement is 100 - 284 = -184, so the unbounded width would be 100,
  // and the result is 200.
  for (const Case& c : cases)
    EXPECT_EQ(app::pane_drag_width(model, true, "sidebar", 284, c.pointer - 284, c.window), c.width)
        << c.pointer;
}

// Opens the window on an empty temporary project with no engine behind it. Tests put what they
// need straight into the root's model or send it a command, then draw before they read bounds or
// paints.
class WindowSidebar : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to exist before the window is opened on it.
    std::filesystem::create_directories(project_);
    win_.emplace(project_, ui::headless::Rendering::Recorded);
  }
  // Closes the window while the temporary directory it was opened on still stands.
  void TearDown() override { win_.reset(); }
  ui::headless::TestWindow& w() { return win_->window(); }
  // Runs a command on the root view inside an update, as the app's own handlers need its context.
  // It does not draw, so callers call draw() before they look at the result.
  void run(app::RootCommand command) {
    auto root = ui::root_view<app::Root>(w().window());
    (void)root->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      app::run_root_command(r, std::move(command), w().window(), cx);
    });
  }
  // Paints of icons, by source, in the last frame.
  std::size_t icons_painted(std::string_view source) {
    // Counts over the whole window, not within one element, so an icon used in several places adds
    // up; the exact counts below rely on that.
    std::size_t n = 0;
    for (const auto& op : w().painted())
      if (op.kind == ui::headless::PaintOp::Svg && op.source == source) ++n;
    return n;
  }

  qvtest::TempDir home_;
  // Built from home_, so it must stay declared after it.
  std::filesystem::path project_ = home_.path() / "project";
  std::optional<apptest::WindowApp> win_;
};

// Looks for each icon once with everything unfolded, then follows the counts as a folder and the
// whole sidebar are collapsed and opened again.
TEST_F(WindowSidebar, RowsAndButtonsDrawTheIconsOfTheEmbeddedSet) {
  for (std::string_view source :
       {"icons/panel-left.svg", "icons/brand-mark.svg", "icons/folder-plus.svg", "icons/search.svg",
        "icons/plus.svg", "icons/history.svg", "icons/plug.svg", "icons/clock.svg",
        "icons/ellipsis.svg", "icons/folder.svg", "icons/chevron-down.svg"})
    EXPECT_GE(icons_painted(source), 1u) << source;
  // Folding the project's section turns its chevron from down to right. That leaves one down
  // chevron, and makes three right ones: this folder's and the two in the rail.
  ASSERT_TRUE(w().click("section-folder:" + project_.string()));
  w().draw();
  EXPECT_EQ(icons_painted("icons/chevron-down.svg"), 1u) << "only the user row's";
  EXPECT_EQ(icons_painted("icons/chevron-right.svg"), 3u)
      << "and the rail's Context and Connectors";
  ASSERT_TRUE(w().click("collapse-sidebar"));
  w().draw();
  // A collapsed sidebar is not laid out at all, so it has no bounds, and the one panel icon left
  // must be the toolbar's.
  EXPECT_FALSE(w().bounds("sidebar"));
  EXPECT_EQ(icons_painted("icons/panel-left.svg"), 1u) << "the toolbar's expand button";
  ASSERT_TRUE(w().click("expand-sidebar"));
  w().draw();
  EXPECT_TRUE(w().bounds("sidebar"));
}

// Checks both menus for place and size as well as for opening: the More menu stands to the right
// of its row, the account menu above its own.
TEST_F(WindowSidebar, MenusOpenFromTheirRowsAndAPressOutsideClosesThem) {
  ASSERT_TRUE(w().click("more-row"));
  w().draw();
  const auto row = w().bounds("more-row");
  const auto menu = w().bounds("more-menu");
  ASSERT_TRUE(row && menu);
  // The tops line up, so the menu opens sideways from its row and not below it.
  EXPECT_EQ(menu->origin.y, row->origin.y);
  EXPECT_EQ(menu->origin.x.f(), row->origin.x.f() + 278);
  ASSERT_TRUE(w().bounds("more-mcp") && w().bounds("more-updates"));
  // The menu holds its rows rather than shrinking under them.
  EXPECT_GE(menu->size.height.f(), 5 * 30.0f);
  // The last row must begin above the menu's bottom edge, or it would hang out of it.
  EXPECT_LT(w().bounds("more-updates")->origin.y, menu->origin.y + menu->size.height);
  // The press lands on the backdrop, not on the session title under it.
  w().mouse_down(ui::Point{ui::px(900), ui::px(400)});
  w().mouse_up(ui::Point{ui::px(900), ui::px(400)});
  w().draw();
  EXPECT_FALSE(w().bounds("more-menu"));
  // Choosing a row closes the menu before its command runs.
  ASSERT_TRUE(w().click("more-row"));
  w().draw();
  ASSERT_TRUE(w().click("more-shortcuts"));
  w().draw();
  EXPECT_FALSE(w().bounds("more-menu"));
  EXPECT_TRUE(w().bounds("shortcuts-backdrop")) << "and the row's command ran";
  // Takes the shortcuts overlay away, so the click on the user row below is not caught by its
  // backdrop.
  w().keystrokes("escape");
  w().draw();

  ASSERT_TRUE(w().click("user-row"));
  w().draw();
  const auto user = w().bounds("user-row");
  const auto account = w().bounds("account-menu");
  ASSERT_TRUE(user && account);
  // The menu ends above the top of its row, so it does not cover the row, and the second click
  // further down can reach it.
  EXPECT_LT(account->origin.y + account->size.height, user->origin.y);
  EXPECT_GE(account->size.height.f(), 3 * 30.0f);
  EXPECT_EQ(account->origin.x.f(), 8.0f);
  // Starting at 8 and 16 narrower than the sidebar, the menu keeps a margin of 8 on both sides.
  EXPECT_EQ(account->size.width.f(), app::kSidebarWidth - 16);
  for (const char* id : {"settings-row", "notifications-switch", "keep-awake-switch",
                         "theme-toggle", "theme-system", "theme-light", "theme-dark"})
    EXPECT_TRUE(w().bounds(id)) << id;
  // The row toggles its menu, so this second click closes it.
  ASSERT_TRUE(w().click("user-row"));
  w().draw();
  EXPECT_FALSE(w().bounds("account-menu"));
}

// The search is left in three ways: by its close button, by Escape and by Enter on a hit. Each
// must take the card away and bring back the full list, not just hide the field.
TEST_F(WindowSidebar, TheSearchFiltersTheListByTitle) {
  auto root = ui::root_view<app::Root>(w().window());
  (void)root->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
    // With no engine to supply sessions, they are put into the model by hand. Both belong to the
    // project's folder, so they appear under the same header.
    r.model.sessions = {
        app::SessionEntry{.id = "a", .title = "Tidy the Parser", .directory = project_.string()},
        app::SessionEntry{.id = "b", .title = "Release notes", .directory = project_.string()}};
    // The list on screen is derived from the sessions, so it has to be refreshed after they are
    // replaced, and the view notified, before the next draw.
    r.model.refresh_session_list();
    cx.notify();
  });
  w().draw();
  ASSERT_TRUE(w().bounds("session-a") && w().bounds("session-b"));
  EXPECT_FALSE(w().bounds("search-card"));
  ASSERT_TRUE(w().click("search"));
  w().draw();
  ASSERT_TRUE(w().bounds("search-card"));

  // Typing goes to the search's field, and every edit filters the list.
  w().type_text("  PARSER ");
  w().draw();
  EXPECT_TRUE(w().bounds("session-a"));
  EXPECT_FALSE(w().bounds("session-b"));
  EXPECT_TRUE(w().bounds("search-hit-a"));
  EXPECT_FALSE(w().bounds("search-hit-b"));
  // The text is stored as typed, spaces included, in both the view and the model; trimming belongs
  // to the matching.
  EXPECT_EQ(win_->root().view.session_search, "  PARSER ");
  EXPECT_EQ(win_->root().model.sidebar.search, "  PARSER ");
  // Replaces the whole query without going through the field.
  run(app::command::SetSessionSearch{"notes"});
  w().draw();
  EXPECT_FALSE(w().bounds("session-a"));
  EXPECT_TRUE(w().bounds("session-b"));
  run(app::command::SetSessionSearch{"nothing like it"});
  w().draw();
  EXPECT_TRUE(w().bounds("search-no-match"));

  ASSERT_TRUE(w().click("search-close"));
  w().draw();
  EXPECT_FALSE(w().bounds("search-card"));
  EXPECT_TRUE(w().bounds("session-b"));
  // Closing empties the query; otherwise the list would stay filtered with no field on screen to
  // show why.
  EXPECT_EQ(win_->root().model.sidebar.search, "");

  // Escape in the field closes the search too.
  ASSERT_TRUE(w().click("search"));
  // Goes into an empty field, since closing cleared the last query.
  w().type_text("tidy");
  w().draw();
  EXPECT_FALSE(w().bounds("session-b"));
  w().keystrokes("escape");
  w().draw();
  EXPECT_FALSE(w().bounds("search-card"));
  EXPECT_TRUE(w().bounds("session-b"));

  // Enter opens the first hit and closes the card.
  ASSERT_TRUE(w().click("search"));
  w().type_text("notes");
  // Sent without a draw after the typing: the hits follow each edit, not each frame. "notes"
  // matches b alone, so the first hit is known.
  w().keystrokes("enter");
  w().draw();
  EXPECT_FALSE(w().bounds("search-card"));
  EXPECT_EQ(win_->root().model.active_session_id, "b");
  EXPECT_EQ(win_->root().model.sidebar.search, "");
}

// The button sits inside a header that folds its section when clicked, so its own click must not
// reach the header.
TEST_F(WindowSidebar, AFolderHeadersButtonShowsUnderThePointerAndDoesNotCollapse) {
  const std::string header = "section-folder:" + project_.string();
  // Gives "section-new-folder:" and the path: the section's key with the button's prefix in front.
  const std::string button = "section-new-" + std::string("folder:") + project_.string();
  // Takes the pointer off the header first, so the check for the hidden button does not depend on
  // where it was left.
  w().move_to(ui::Point{ui::px(900), ui::px(400)});
  w().draw();
  // Looks for a painted plus icon whose corner lies inside the element, since having bounds does
  // not show that anything was drawn there. False as well when the element has no bounds.
  const auto drawn = [&](const std::string& id) {
    const auto b = w().bounds(id);
    return std::any_of(w().painted().begin(), w().painted().end(), [&](const auto& op) {
      return b && op.kind == ui::headless::PaintOp::Svg && op.source == "icons/plus.svg" &&
             b->contains(op.bounds.origin);
    });
  };
  EXPECT_FALSE(drawn(button));
  ASSERT_TRUE(w().move_to(header));
  w().draw();
  EXPECT_TRUE(drawn(button));
  ASSERT_TRUE(w().click(button));
  w().draw();
  // The set holds section keys, without the "section-" of the element id.
  EXPECT_FALSE(win_->root().view.collapsed_sections.contains("folder:" + project_.string()));
}

// Drives one drag by hand: press, a move to the right, a move far past the lower bound, release,
// and a stray move. The settings file must stay unwritten until the release.
TEST_F(WindowSidebar, DraggingTheEdgeChangesTheWidthWithinItsBoundsAndSavesItOnceAtItsEnd) {
  // Unset until the first drag; the sidebar then has its default width, which the sum below starts
  // from.
  EXPECT_FALSE(win_->root().model.layout.sidebar);
  const std::filesystem::path saved = home_.path() / "settings.json";
  // Set before the drag, so the width is saved to a file in the temporary directory, where the
  // test can watch for it.
  win_->root().settings = app::spawn_settings_saver(saved);
  const auto handle = w().bounds("resize-sidebar");
  ASSERT_TRUE(handle);
  // Held 3 px inside the handle's left edge, not exactly on it, which tells following the
  // pointer's movement from jumping to its position.
  const ui::Point start{handle->origin.x + ui::px(3), ui::px(300)};
  // A move with the left button held, as the desktop backend reports it.
  const auto drag_to = [&](float x) {
    // Sent to the window directly so that the event can carry the held button.
    w().window().dispatch_mouse(
        ui::MouseMoveEvent{ui::Point{ui::px(x), ui::px(300)}, ui::MouseButton::Left, {}});
    w().draw();
  };
  w().mouse_down(start);
  drag_to(350);
  // The edge moves as far as the pointer did, from where it was held.
  const float width = app::kSidebarWidth + 350 - start.x.f();
  EXPECT_EQ(win_->root().model.layout.sidebar, width);
  EXPECT_EQ(w().bounds("sidebar")->size.width.f(), width);
  // Far below the least width, so the sidebar stops at 200 although the pointer goes on.
  drag_to(40);
  EXPECT_EQ(win_->root().model.layout.sidebar, 200.0f);
  EXPECT_FALSE(std::filesystem::exists(saved)) << "nothing is saved while the edge is held";
  w().mouse_up(ui::Point{ui::px(40), ui::px(300)});
  // This move still reports the left button as held, so it is the release, not the button state,
  // that must have ended the drag.
  drag_to(420);
  EXPECT_EQ(win_->root().model.layout.sidebar, 200.0f) << "the drag ended with the release";
  // The saver writes on its own time after the release; ten seconds is the most the test waits,
  // not a fixed delay.
  ASSERT_TRUE(win_->root().settings->wait_written(std::chrono::seconds(10)));
  // Reads the file back through the app's own loader, so the saved form and its parsing are both
  // covered.
  EXPECT_EQ(app::load_settings(saved).layout.sidebar, 200.0f);
}

}  // namespace

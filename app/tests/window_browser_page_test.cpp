// The browser pane in page mode on the headless backend, over a page layer of the test's own
// that paints a fixed picture: the picture fills the page area (shown smaller and centred for a
// larger viewport), the pointer, wheel and keys reach the page at CSS pixels, and without a page
// process the page's text stands in with a notice. Frames in light and dark.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/browser_fake_page.h"
#include "app/tests/support/model_window.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

// A page that paints one picture: a pale ground with a dark square at the top left.
class PaintingPage : public apptest::FakePageLayer {
 public:
  // Builds the one frame this layer ever shows: 200 by 120 pixels, four bytes each. It is made
  // once and held as const, so every call to latest_frame hands out the same picture under the
  // same number.
  PaintingPage() {
    auto frame = std::make_shared<app::PageFrame>();
    ui::Picture picture;
    picture.width = 200;
    picture.height = 120;
    ui::PictureFrame pixels;
    pixels.bgra.resize(200 * 120 * 4);
    for (std::uint32_t y = 0; y < 120; ++y)
      for (std::uint32_t x = 0; x < 200; ++x) {
        // Rows are packed with no padding, so the byte offset is (y * 200 + x) * 4. The square's
        // last pixel, x 59 and y 39, starts at byte 31436; x 60 in the same row is already ground.
        std::uint8_t* p = &pixels.bgra[(y * 200 + x) * 4];
        const bool square = x < 60 && y < 40;
        // The bytes go blue, green, red, alpha, so the square is a dark blue (red 30, green 60,
        // blue 120) and the ground a warm near-white. Alpha 255 makes both opaque.
        p[0] = square ? 120 : 235;
        p[1] = square ? 60 : 240;
        p[2] = square ? 30 : 245;
        p[3] = 255;
      }
    picture.frames.push_back(std::move(pixels));
    frame->picture = std::make_shared<const ui::Picture>(std::move(picture));
    frame->number = 1;
    frame_ = frame;
  }
  std::shared_ptr<const app::PageFrame> latest_frame() const override { return frame_; }
  // Returns, in order, the recorded calls whose method starts with "Input." and drops the rest, so
  // tests can count and index what the user's actions sent. The result is a copy: it stays as it
  // was after calls is cleared.
  std::vector<std::string> inputs() const {
    std::vector<std::string> out;
    // Pointer moves aside: a click moves the pointer there first.
    for (const std::string& c : calls)
      if (c.starts_with("Input.") && c.find("mouseMoved") == std::string::npos) out.push_back(c);
    return out;
  }

 private:
  std::shared_ptr<const app::PageFrame> frame_;
};

// Every page made through show_page sits on the same layer_, so a test reads what reached the page
// there without first finding the page object. Googletest builds a new fixture for each test, so
// no calls carry over between tests.
class WindowBrowserPage : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel&) override {}
  app::Root& root() { return win_->root(); }
  // Opens the pane by its shortcut, enters an address and waits until the current tab has a page.
  // A viewport, if given, is set only after that, because it is stored under the current tab. A
  // failed ASSERT in here returns from this helper only, not from the test that called it.
  void show_page(std::optional<app::TabViewport> viewport = std::nullopt) {
    // Replaced before the address is entered, so the page made for it wraps layer_. The factory
    // ignores both of its arguments.
    root().browser->make_page = [this](std::uint64_t, const std::string&) {
      return std::make_shared<app::BrowserPage>(layer_);
    };
    w().keystrokes("ctrl-shift-b");
    redraw();
    ASSERT_TRUE(w().click("browser-url"));
    w().type_text("http://127.0.0.1:9/garden");
    w().keystrokes("enter");
    ASSERT_TRUE(win_->pump_until([&] { return root().browser->current_page != nullptr; }));
    if (viewport) app::set_tab_viewport(root(), root().browser->current_tab, viewport);
    redraw();
    redraw();
  }
  // Runs a command as the application would, inside an update of the root view, because
  // dispatch_command needs that view's context. The answer leaves the lambda through the captured
  // out, and the redraw lets the caller check what is then on screen.
  json::Value dispatch(app::RootCommand command) {
    json::Value out;
    auto view = ui::root_view<app::Root>(w().window());
    (void)view->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      out = app::dispatch_command(r, std::move(command), w().window(), cx);
    });
    redraw();
    return out;
  }
  // No entry for the current tab reads as nullopt, which is how the tests say that the page fits
  // the pane.
  std::optional<app::TabViewport> viewport() {
    const auto& v = root().browser->tab_viewports;
    const auto it = v.find(root().browser->current_tab);
    return it == v.end() ? std::nullopt : std::optional(it->second);
  }
  std::shared_ptr<PaintingPage> layer_ = std::make_shared<PaintingPage>();
};

// The cases share one tab and build on each other: a refused command must leave the size the case
// before it set, so their order matters.
TEST_F(WindowBrowserPage, TheBrowserSizeCommandChecksItsSizeAndRunsFromThePalette) {
  show_page();
  const std::string needs = "set_browser_viewport needs a preset, or width and height";
  struct Case {
    std::optional<std::string> preset;
    std::optional<double> width, height;
    std::optional<app::TabViewport> set;  // none: the page fits the pane
    std::string error;
  };
  // "Phone " passes despite its capital and trailing space, but "FIT" and "ph one" are refused,
  // and the tablet's 768 by 1024 stays through all three refusals. A preset wins over a width
  // given with it, and an empty preset still counts as one, so 800 by 600 does not rescue it.
  // Without a preset both numbers are needed: 100 by 100 is taken, 100 by 99.5 is not.
  const Case cases[] = {
      {"Phone ", {}, {}, app::TabViewport{375, 812, true}, ""},
      {"fit", {}, {}, std::nullopt, ""},
      {"tablet", 50, {}, app::TabViewport{768, 1024, false}, ""},
      {"FIT", {}, {}, app::TabViewport{768, 1024, false}, "no size FIT"},
      {"ph one", {}, {}, app::TabViewport{768, 1024, false}, "no size ph one"},
      {"", 800, 600, app::TabViewport{768, 1024, false}, "no size "},
      {{}, 100, 100, app::TabViewport{100, 100, false}, ""},
      {{}, 100, 99.5, app::TabViewport{100, 100, false}, needs},
      {{}, 1024, {}, app::TabViewport{100, 100, false}, needs},
      {{}, {}, {}, app::TabViewport{100, 100, false}, needs},
  };
  for (const Case& c : cases) {
    const json::Value answer =
        dispatch(app::command::SetBrowserViewport{c.preset, c.width, c.height});
    // A successful answer has no error text, which reads here as "" and so matches the empty
    // string in the table.
    const json::Value* error = answer.find("error");
    EXPECT_EQ(error && error->is_string() ? error->as_string() : "", c.error)
        << c.preset.value_or("(none)");
    EXPECT_EQ(viewport(), c.set) << c.preset.value_or("(none)");
  }

  // From the palette: the page at a phone's size, with its note, then back to the pane's size.
  (void)dispatch(app::command::SetBrowserViewport{"fit", {}, {}});
  // The fit command just before this cleared the 100 by 100 left by the table, so the size found
  // next can only come from the palette.
  w().keystrokes("ctrl-k");
  w().type_text("Browser: show the page at phone size");
  redraw();
  w().keystrokes("enter");
  redraw();
  EXPECT_EQ(viewport(), (app::TabViewport{375, 812, true}));
  EXPECT_TRUE(shown("browser-viewport"));
  w().keystrokes("ctrl-k");
  w().type_text("Browser: fit the page to the pane");
  redraw();
  w().keystrokes("enter");
  redraw();
  EXPECT_EQ(viewport(), std::nullopt);
  EXPECT_FALSE(shown("browser-viewport"));
}

TEST_F(WindowBrowserPage, ThePagesPictureFillsThePageAreaAndTakesPointerAndKeys) {
  show_page();
  const auto area = w().bounds("browser-page");
  ASSERT_TRUE(area);
  bool painted = false;
  // The match is on the area's left edge and width, not on the picture's own 200 by 120, since the
  // frame is stretched to the area.
  for (const auto& op : w().painted())
    if (op.kind == ui::headless::PaintOp::Image && op.bounds.origin.x == area->origin.x &&
        op.bounds.size.width == area->size.width)
      painted = true;
  EXPECT_TRUE(painted) << "the frame is painted over the whole page area";
  EXPECT_TRUE(root().browser->current_page->visible);

  // Drops what loading the page sent, so the count below covers only the click, the wheel and the
  // two keys.
  layer_->calls.clear();
  // With no viewport set the page is shown at full scale, so 30 and 20 in from the area's corner
  // arrive as x 30.0 and y 20.0.
  const ui::Point at{area->origin.x + ui::px(30), area->origin.y + ui::px(20)};
  w().click(at);
  w().scroll(at, ui::Point{ui::px(0), ui::px(-50)});
  w().keystrokes("enter");
  w().keystrokes("a");
  redraw();
  const std::vector<std::string> inputs = layer_->inputs();
  // Six calls: press, release, wheel, Enter down, Enter up, and one text insertion for "a", which
  // sends no key events. This is an ASSERT because the checks below index up to 5.
  ASSERT_EQ(inputs.size(), 6u) << ::testing::PrintToString(inputs);
  EXPECT_EQ(inputs[0],
            R"(Input.dispatchMouseEvent {"type":"mousePressed","x":30.0,"y":20.0,"button":"left",)"
            R"("buttons":1,"clickCount":1,"modifiers":0})");
  EXPECT_TRUE(inputs[1].starts_with(R"(Input.dispatchMouseEvent {"type":"mouseReleased")"));
  // The wheel's sign turns over on the way: a scroll of -50 in the window becomes a deltaY of 50
  // for the page.
  EXPECT_EQ(inputs[2], R"(Input.dispatchMouseEvent {"type":"mouseWheel","x":30.0,"y":20.0,)"
                       R"("deltaX":0.0,"deltaY":50.0,"modifiers":0})");
  EXPECT_TRUE(inputs[3].starts_with(R"(Input.dispatchKeyEvent {"type":"keyDown","modifiers":0,)"
                                    R"("key":"Enter")"));
  EXPECT_TRUE(inputs[4].starts_with(R"(Input.dispatchKeyEvent {"type":"keyUp")"));
  EXPECT_EQ(inputs[5], R"(Input.insertText {"text":"a"})");

  // The application's own shortcut stays with the application.
  layer_->calls.clear();
  // show_page opened the pane with this same shortcut, so pressing it again closes it, while the
  // page has the keyboard and without the page seeing a key.
  w().keystrokes("ctrl-shift-b");
  redraw();
  EXPECT_TRUE(layer_->inputs().empty());
  EXPECT_EQ(model().panes.right, "none");
}

// A press in the pane gives the keyboard to the browser, wherever the pointer lands: on a tab the
// page of the tab pressed, or the address field of a tab without a page; on the strip's empty
// space the current tab's. What is typed then never reaches the composer.
TEST_F(WindowBrowserPage, APressOnATabOrTheStripGivesTheKeyboardToTheBrowser) {
  show_page();
  ASSERT_TRUE(w().click("browser-new-tab"));
  redraw();
  ASSERT_EQ(model().browser_tabs.size(), 2u);
  // Tab 0 holds the page from show_page; tab 1 is the new one and has none. The same numbers end
  // the names of the tabs clicked below.
  const std::uint64_t paged = 0, blank = 1;
  // Picks the point midway between the new-tab button and the browser-external button: with edges
  // at 300 and 400 it gives 350. The gap must exceed 20 pixels so that the click lands clear of
  // both.
  auto strip_space = [&] {
    const auto last = w().bounds("browser-new-tab");
    const auto after = w().bounds("browser-external");
    EXPECT_TRUE(last && after && after->left() - last->right() > ui::px(20));
    return ui::Point{(last->right() + after->left()) / 2, last->center().y};
  };
  auto page_has_keyboard = [&] { return root().browser->page_focus.is_focused(w().window()); };
  auto address_has_keyboard = [&] {
    const auto& pane = root().view.browser_pane.entity;
    return pane && app::text_field_focused(*pane->read(w().app()).address, w().window());
  };
  struct Case {
    const char* where;
    std::uint64_t before;   // the current tab when the press comes
    std::string tab_press;  // the tab pressed, none for the strip's empty space
    bool page;              // the page takes the keyboard, else the address field
  };
  const Case cases[] = {
      {"the paged tab from the blank one", blank, "browser-tab-0", true},
      {"the blank tab from the paged one", paged, "browser-tab-1", false},
      {"the current paged tab", paged, "browser-tab-0", true},
      {"the strip beside a paged tab", paged, "", true},
      {"the strip beside a blank tab", blank, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(app::switch_browser_tab(root(), c.before));
    app::refresh_state(root());
    redraw();
    // Moves the keyboard to the composer first. The two asserts after it show that something is
    // focused and that it is not the page, so a focus found later was won by the press under test.
    ASSERT_TRUE(w().click("composer"));
    redraw();
    ASSERT_TRUE(w().window().focused());
    ASSERT_FALSE(page_has_keyboard());
    if (c.tab_press.empty())
      w().click(strip_space());
    else
      ASSERT_TRUE(w().click(c.tab_press));
    redraw();
    // Both sides are checked, so exactly one of the page and the address field may hold the
    // keyboard.
    EXPECT_EQ(page_has_keyboard(), c.page);
    EXPECT_EQ(address_has_keyboard(), !c.page);
    layer_->calls.clear();
    w().keystrokes("q");
    redraw();
    EXPECT_EQ(model().composer.text, "") << "the composer gets nothing";
    if (c.page) {
      const std::vector<std::string> inputs = layer_->inputs();
      // Searches the inputs instead of comparing the whole list, because the press itself may have
      // sent others.
      EXPECT_NE(std::ranges::find(inputs, R"(Input.insertText {"text":"q"})"), inputs.end())
          << ::testing::PrintToString(inputs);
    } else {
      const auto& pane = root().view.browser_pane.entity;
      EXPECT_EQ(app::text_field_text(*pane->read(w().app()).address, w().app()), "q");
      // Two cases end in the address field and both expect it to read exactly "q", so the letter
      // typed in the first must not be left for the second to add to.
      w().keystrokes("escape");
      redraw();
    }
  }
  // An address typed after a press on the blank tab, then Enter, goes there in that tab.
  ASSERT_TRUE(w().click("composer"));
  ASSERT_TRUE(w().click("browser-tab-1"));
  redraw();
  // Selects whatever the field holds, so that the typed address replaces it and is not joined to
  // it.
  w().keystrokes("ctrl-a");
  w().type_text("http://127.0.0.1:9/beds");
  w().keystrokes("enter");
  redraw();
  EXPECT_EQ(root().browser->current_tab, blank);
  ASSERT_TRUE(model().browser);
  EXPECT_EQ(model().browser->url, "http://127.0.0.1:9/beds");
  EXPECT_EQ(model().composer.text, "");
}

TEST_F(WindowBrowserPage, ALargerViewportIsShownWholeAtReducedZoomAndClicksScaleBack) {
  // Larger than the page area, so the page has to be shrunk to be seen whole.
  show_page(app::TabViewport{1440, 900, false});
  const auto area = w().bounds("browser-page");
  ASSERT_TRUE(area);
  const app::BrowserPage& page = *root().browser->current_page;
  EXPECT_LT(page.zoom, 1.0);
  // The shown width is the viewport's width times the zoom: at a zoom of 0.5, 1440 would take 720
  // pixels. The tolerance leaves room for rounding.
  EXPECT_NEAR(page.applied_bounds.width, 1440 * page.zoom, 0.01);
  EXPECT_GE(page.applied_bounds.x, area->origin.x.value) << "centred in the area";
  layer_->calls.clear();
  // Aims at CSS pixel 72, 45 by scaling it down and adding the shown page's corner. At a zoom of
  // 0.5 that is 36 and 22.5 pixels in, and the page must still be told 72 and 45.
  w().click(ui::Point{ui::px(page.applied_bounds.x + 72 * page.zoom),
                      ui::px(page.applied_bounds.y + 45 * page.zoom)});
  redraw();
  ASSERT_FALSE(layer_->inputs().empty());
  const std::string sent = layer_->inputs()[0];
  // A recorded call is the method name, a space and its JSON parameters, so parsing starts at the
  // first brace.
  const auto params = json::parse(sent.substr(sent.find('{')));
  ASSERT_TRUE(params);
  EXPECT_NEAR(params->find("x")->to_f64(), 72, 0.01) << sent;
  EXPECT_NEAR(params->find("y")->to_f64(), 45, 0.01) << sent;
}

TEST_F(WindowBrowserPage, ThePageModePaneIsDrawnInLightAndDark) {
  for (const auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    // Opens a window afresh for each appearance, drawing real pixels, which the PNG below is
    // written from.
    open(ui::headless::Rendering::Pixels, appearance);
    model().panes.rail = false;
    show_page();
    const std::string name =
        appearance == ui::Appearance::Dark ? "browser-page-dark.png" : "browser-page-light.png";
    // Checks only that the image was written; its content is not compared. Each appearance has its
    // own file name, so the second does not overwrite the first.
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
  }
}

TEST_F(WindowBrowserPage, WithoutAPageProcessThePagesTextStandsInWithANotice) {
  httplib::Server server;
  server.Get("/", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<title>Garden notes</title><p>Plant in spring.</p>", "text/html");
  });
  // The system picks a free port, so the test does not depend on a fixed one. The port is bound
  // before the thread starts, and listen_after_bind blocks until stop, which is why it needs its
  // own thread.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  const char* old_path = std::getenv("PATH");
  // Copied into a string because setenv may invalidate the pointer getenv returned. An unset PATH
  // is kept as "".
  const std::string kept = old_path ? old_path : "";
  ::setenv("PATH", (base_ / "no-programs").c_str(), 1);
  // Asks for a real page process while PATH names only the no-programs folder, so the lookup of
  // the browser program fails and the text view has to take over.
  root().browser->page_process = true;
  w().keystrokes("ctrl-shift-b");
  redraw();
  ASSERT_TRUE(w().click("browser-url"));
  w().type_text("127.0.0.1:" + std::to_string(port));
  w().keystrokes("enter");
  // The result is kept and asserted only after PATH is put back, so a load that times out does not
  // leave the changed PATH to later tests.
  const bool loaded =
      win_->pump_until([&] { return model().browser && model().browser->status == "loaded"; });
  ::setenv("PATH", kept.c_str(), 1);
  ASSERT_TRUE(loaded);
  redraw();
  EXPECT_EQ(root().browser->page_failure, "chromium is not installed");
  EXPECT_TRUE(shown("browser-notice"));
  // The title comes from the HTML served above, which shows that the page was fetched and read
  // although no page process ran.
  EXPECT_EQ(model().browser->title, "Garden notes");
  // stop makes the blocking listen call return; joining before it would wait forever. The join
  // must come before the thread object is destroyed, or the program would terminate.
  server.stop();
  serving.join();
}

}  // namespace

// The page bridge and its DevTools calls against a page layer that records the calls and lets
// the test answer them: placing and fitting a page, the calls a frame that changes nothing does
// not make, isolated worlds made once and made again when gone, and the readings of answers.
#include "app/src/browser/page_bridge.h"
#include "app/src/browser/page_devtools.h"
#include "app/tests/browser_fake_page.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

namespace {

using apptest::FakePageLayer;

// Drives one page over a recording layer and checks both directions of traffic: what the page asks
// of the layer, read back as text lines, and what it does with replies the test supplies by hand.
// A test starts an operation, feeds the waiting replies in the order they were queued, then takes
// the recorded calls and compares them. Taking empties the shared record, so a comparison covers
// just the calls since the last take. Replies run inside the answering helpers, so an exchange of
// several steps advances synchronously.
struct Fixture {
  std::shared_ptr<FakePageLayer> layer = std::make_shared<FakePageLayer>();
  app::PageHandle page = std::make_shared<app::BrowserPage>(layer);
  std::vector<std::string> take() { return std::exchange(layer->calls, {}); }
  // The oldest reply is moved out and erased before it runs, because running it can make another
  // DevTools call, which appends to the same vector. A call must be waiting, and the text must be
  // valid JSON.
  void answer(std::string_view json) {
    auto [method, reply] = std::move(layer->pending.front());
    layer->pending.erase(layer->pending.begin());
    reply(app::DevToolsAnswer{*json::parse(json), ""});
  }
  void fail(std::string error) {
    auto [method, reply] = std::move(layer->pending.front());
    layer->pending.erase(layer->pending.begin());
    reply(app::DevToolsAnswer{std::nullopt, std::move(error)});
  }
};

TEST(PageBridge, ALargerViewportIsShownWholeCentredAndSmallerOnesKeepTheirSize) {
  struct Case {
    app::PageBounds area;
    app::TabViewport viewport;
    app::PageBounds placed;
    double zoom;
  };
  // The zoom is the tighter of the two ratios, never above 1. In the first row 700/812 is 0.862,
  // so the width is 375 * 0.862 = 323.28 and x is (560 - 323.28) / 2 = 118.36. The second row
  // shows that only x is centred: 100 pixels of height are spare, yet y stays 0. In the last row
  // the zoom stops at 0.05, and the 72 by 45 result overflows the area from its origin instead of
  // going to a negative x.
  const Case cases[] = {
      {{0, 0, 560, 700}, {375, 812}, {118.36f, 0, 323.28f, 700}, 700.0 / 812},
      {{0, 0, 1400, 900}, {1280, 800}, {60, 0, 1280, 800}, 1.0},
      {{10, 20, 800, 600}, {375, 812}, {271.45f, 20, 277.09f, 600}, 600.0 / 812},
      {{0, 0, 10, 10}, {1440, 900}, {0, 0, 72, 45}, 0.05},
  };
  for (const Case& c : cases) {
    const auto [placed, zoom] = app::fit_viewport(c.area, c.viewport);
    EXPECT_NEAR(placed.x, c.placed.x, 0.01);
    EXPECT_NEAR(placed.y, c.placed.y, 0.01);
    EXPECT_NEAR(placed.width, c.placed.width, 0.01);
    EXPECT_NEAR(placed.height, c.placed.height, 0.01);
    EXPECT_NEAR(zoom, c.zoom, 1e-6);
  }
}

TEST(PageBridge, PlacingCallsThePageOnlyOnAChangeAndNeverShowsAnUnplacedPage) {
  Fixture f;
  app::place_browser_page(*f.page, std::nullopt, true);
  EXPECT_TRUE(f.take().empty()) << "no bounds were ever applied: the page stays hidden";
  app::place_browser_page(*f.page, app::PageBounds{0, 0, 0.5f, 700}, true);
  EXPECT_EQ(f.take(), (std::vector<std::string>{"bounds 0 0 1 700", "show"}))
      << "a width under one pixel is given as one";
  app::place_browser_page(*f.page, app::PageBounds{0, 0, 0.5f, 700}, true);
  EXPECT_TRUE(f.take().empty()) << "the same frame again calls nothing";
  f.page->viewport = app::TabViewport{375, 812, true};
  // The page is already visible, so just the bounds and the zoom go out, with no second "show".
  app::place_browser_page(*f.page, app::PageBounds{0, 0, 560, 700}, true);
  const std::vector<std::string> fitted = f.take();
  ASSERT_EQ(fitted.size(), 2u);
  EXPECT_TRUE(fitted[0].starts_with("bounds 118.36")) << fitted[0];
  EXPECT_EQ(fitted[1], "zoom 0.8621") << "a larger viewport is shown whole at a smaller zoom";
  app::place_browser_page(*f.page, std::nullopt, false);
  EXPECT_EQ(f.take(), std::vector<std::string>{"hide"});
  EXPECT_FALSE(f.page->visible);
  // Both flags are set by hand: a page that is parked and visible would otherwise get a "hide"
  // from the next call.
  f.page->parked = true;
  f.page->visible = true;
  app::place_browser_page(*f.page, std::nullopt, false);
  EXPECT_TRUE(f.take().empty()) << "a parked page is left where it is";
  // What is remembered is the pane's whole area, not the narrower rectangle the 375 by 812
  // viewport was fitted into.
  EXPECT_EQ(app::last_pane_bounds(), (app::PageBounds{0, 0, 560, 700}));
}

TEST(PageBridge, ARefusedScriptDropsItsReplyWithOneLine) {
  Fixture f;
  f.layer->refuse_scripts = true;
  bool called = false;
  testing::internal::CaptureStderr();
  app::run_script_in_page(*f.page, "1", [&](std::string) { called = true; });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cannot run a script in the page: the page is gone\n");
  EXPECT_FALSE(called);
}

TEST(PageDevtools, AWorldIsMadeOnceAndMadeAgainWhenItIsGone) {
  Fixture f;
  std::vector<app::PageScriptResult> results;
  auto run = [&] {
    app::run_page_script(f.page, std::string(app::kDevtoolsWorld), "1+1",
                         [&](app::PageScriptResult r) { results.push_back(std::move(r)); });
  };
  run();
  // Each answer releases the next call: the frame id is needed to create the world, and the
  // world's context id to evaluate in it.
  f.answer(R"({"frameTree":{"frame":{"id":"F1"}}})");
  f.answer(R"({"executionContextId":7})");
  f.answer(R"({"result":{"type":"number","value":2}})");
  EXPECT_EQ(
      f.take(),
      (std::vector<std::string>{
          "Page.getFrameTree {}",
          R"(Page.createIsolatedWorld {"frameId":"F1","worldName":"quelvarine-devtools","grantUniveralAccess":true})",
          R"(Runtime.evaluate {"expression":"1+1","contextId":7,"returnByValue":true,"awaitPromise":false})"}));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(std::get<json::Value>(results[0]), *json::parse("2"));

  run();
  EXPECT_EQ(f.take().size(), 1u) << "the remembered world costs one call";
  // The failed evaluation starts the whole sequence again, so the next two answers serve a new
  // frame tree and a new world, and the last failure meets the retried script.
  f.fail("Cannot find context with specified id");
  f.answer(R"({"frameTree":{"frame":{"id":"F2"}}})");
  f.answer(R"({"executionContextId":9})");
  f.fail("still failing");
  ASSERT_EQ(results.size(), 2u) << "a gone world is made again, and its failure is the answer";
  EXPECT_EQ(std::get<app::ScriptError>(results[1]).text, "still failing");
  // A script failing in the new world does not discard that world: context 9 is still remembered.
  EXPECT_EQ(app::world_context_of_page(*f.page, app::kDevtoolsWorld), 9);

  // Without this the next run would go straight to context 9 and never ask for the frame tree.
  app::forget_world_context(*f.page, app::kDevtoolsWorld);
  run();
  f.answer(R"({"frameTree":{}})");
  run();
  f.answer(R"({"frameTree":{"frame":{"id":"F"}}})");
  // A context id must be a whole number, so 2.5 counts as no world at all.
  f.answer(R"({"executionContextId":2.5})");
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(std::get<app::ScriptError>(results[2]).text, "the page has no frame yet");
  EXPECT_EQ(std::get<app::ScriptError>(results[3]).text, "the page made no world");
}

TEST(PageDevtools, AnswersReadAsValuesUndefinedOrTheirException) {
  auto read = [](std::string_view json) {
    return app::to_page_script_result(app::DevToolsAnswer{*json::parse(json), ""});
  };
  EXPECT_TRUE(
      std::holds_alternative<app::ScriptUndefined>(read(R"({"result":{"type":"undefined"}})")));
  // A script that returns null gives a JSON null value, which stays distinct from undefined.
  EXPECT_EQ(std::get<json::Value>(read(R"({"result":{"type":"object","value":null}})")),
            json::Value());
  EXPECT_EQ(
      std::get<app::ScriptError>(
          read(
              R"({"exceptionDetails":{"text":"Uncaught","exception":{"description":"Error: no"}}})"))
          .text,
      "Error: no");
  EXPECT_EQ(std::get<app::ScriptError>(read(R"({"exceptionDetails":{}})")).text,
            "the script threw");
  // A press given a click count of 0 is sent as 1, while the move below drops its count of 3 to 0
  // and reports no button.
  EXPECT_EQ(
      json::write(app::mouse_event_params(app::MouseAction::LeftPress, 10.5, 20, 0, 2)),
      R"({"type":"mousePressed","x":10.5,"y":20.0,"button":"left","buttons":1,"clickCount":1,"modifiers":2})");
  EXPECT_EQ(
      json::write(app::mouse_event_params(app::MouseAction::Move, 1, 2, 3, 0)),
      R"({"type":"mouseMoved","x":1.0,"y":2.0,"button":"none","buttons":0,"clickCount":0,"modifiers":0})");
}

}  // namespace

// The page calls over a recording page layer: input sent only to a showing page, the keys a
// page gets and the shortcuts the application keeps, the page's history read and stepped, the
// viewport applied (with a phone's user agent) or parked, and captures of the visible page.
#include "app/src/browser/page_capture.h"
#include "app/src/browser/page_history.h"
#include "app/src/browser/page_input.h"
#include "app/src/browser/page_viewport.h"
#include "app/tests/browser_fake_page.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the calls that input, history, viewport and capture operations make on a page, by
// comparing the recorded lines with exact text and JSON. Most operations only send, so a test runs
// one and takes the record; those that need a reply finish when the test answers the oldest
// waiting call. Visibility and the applied bounds live in the page and carry over between steps,
// so a test places the page first where that matters and throws away the placing calls. The pure
// conversions are checked directly, without a page.
struct Page {
  std::shared_ptr<apptest::FakePageLayer> layer = std::make_shared<apptest::FakePageLayer>();
  app::PageHandle page = std::make_shared<app::BrowserPage>(layer);
  std::vector<std::string> take() { return std::exchange(layer->calls, {}); }
  // The reply leaves the queue before it runs, since it may queue a further call, as a capture
  // does after its metrics arrive. At least one call must be waiting.
  void answer(std::string_view json) {
    auto [method, reply] = std::move(layer->pending.front());
    layer->pending.erase(layer->pending.begin());
    reply(app::DevToolsAnswer{*json::parse(json), {}});
  }
};

TEST(PageInput, OnlyAShowingPageIsSentInputAndCoordinatesThatAreNoNumbersGoAsNull) {
  Page p;
  // A new page starts hidden, so these three calls are refused with an error and nothing reaches
  // the layer.
  auto sent = app::dispatch_mouse_input(*p.page, app::MouseAction::LeftPress, 1, 2, 1, 0);
  EXPECT_EQ(sent.error(), "the built-in browser is not showing");
  EXPECT_FALSE(app::dispatch_key_event(*p.page, json::Value::object()));
  EXPECT_FALSE(app::insert_page_text(*p.page, "a"));
  EXPECT_TRUE(p.take().empty());

  app::place_browser_page(*p.page, app::PageBounds{0, 0, 100, 100}, true);
  p.take();
  // JSON has no infinity, so x is written as null while the rest of the event is sent unchanged.
  ASSERT_TRUE(app::dispatch_mouse_input(*p.page, app::MouseAction::LeftPress,
                                        std::numeric_limits<double>::infinity(), 2, 3, 8));
  ASSERT_TRUE(app::dispatch_wheel_input(*p.page, 5, 6, 0, 120, 0));
  ASSERT_TRUE(app::insert_page_text(*p.page, "é"));
  EXPECT_EQ(
      p.take(),
      (std::vector<std::string>{
          R"(Input.dispatchMouseEvent {"type":"mousePressed","x":null,"y":2.0,"button":"left","buttons":1,"clickCount":3,"modifiers":8})",
          R"(Input.dispatchMouseEvent {"type":"mouseWheel","x":5.0,"y":6.0,"deltaX":0.0,"deltaY":120.0,"modifiers":0})",
          R"(Input.insertText {"text":"é"})"}));
}

TEST(PageInput, KeysTheApplicationKeepsAndKeysThePageGets) {
  struct Case {
    std::string_view key;
    bool control, alt, shift;
    std::optional<std::string> shortcut;
  };
  // An empty shortcut means the page gets the key. Shift matters to the match: ctrl-shift-n is
  // kept with its modifiers spelled out, while editing keys such as ctrl-c and ctrl-shift-z go to
  // the page.
  const Case cases[] = {
      {"n", true, false, true, "ctrl-shift-n"},  {"k", true, false, false, "ctrl-k"},
      {"p", true, false, true, "ctrl-shift-p"},  {"c", true, false, false, std::nullopt},
      {"z", true, false, true, std::nullopt},    {"tab", false, false, true, std::nullopt},
      {"f2", false, false, false, std::nullopt}, {"escape", true, false, false, std::nullopt},
      {"q", true, false, false, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::page_shortcut_keystroke(c.key, c.control, c.alt, c.shift), c.shortcut) << c.key;

  // Enter carries its text, a carriage return, on the way down only; the key-up event has none, so
  // one press enters one line break.
  const auto enter = app::page_key_params("enter", 0);
  ASSERT_TRUE(enter);
  EXPECT_EQ(
      json::write(enter->down),
      R"({"type":"keyDown","modifiers":0,"key":"Enter","code":"Enter","windowsVirtualKeyCode":13,"text":"\r"})");
  EXPECT_EQ(
      json::write(enter->up),
      R"({"type":"keyUp","modifiers":0,"key":"Enter","code":"Enter","windowsVirtualKeyCode":13})");
  // The second argument is Control, which DevTools counts as 2. With it held the event is a
  // rawKeyDown without text, so the page sees a key command and no letter is typed.
  const auto select_all =
      app::page_key_params("a", app::devtools_modifiers(false, true, false, false));
  ASSERT_TRUE(select_all);
  EXPECT_EQ(
      json::write(select_all->down),
      R"({"type":"rawKeyDown","modifiers":2,"key":"a","code":"KeyA","windowsVirtualKeyCode":65})");
  EXPECT_FALSE(app::page_key_params("a", 0)) << "a plain letter arrives as typed text";
}

TEST(PageHistory, TheHistoryReadsLeniently) {
  const auto read = [](std::string_view answer) {
    return app::to_navigation_history(app::DevToolsAnswer{*json::parse(answer), {}});
  };
  // The second entry has no title and reads as an empty one, so it keeps its place and the index 2
  // still points at "c".
  auto h = read(
      R"({"currentIndex":2,"entries":[{"url":"a","title":"A"},{"url":"b"},{"url":"c","title":"C"}]})");
  EXPECT_EQ(h.current_index, 2u);
  EXPECT_EQ(h.entries, (std::vector<app::HistoryEntry>{{"a", "A"}, {"b", ""}, {"c", "C"}}));
  // A negative or fractional index falls back to 0, and a failed answer gives a history without
  // entries, so a caller has no error to handle.
  EXPECT_EQ(read(R"({"currentIndex":-1,"entries":[]})").current_index, 0u);
  EXPECT_EQ(read(R"({"currentIndex":1.5})").current_index, 0u);
  EXPECT_TRUE(
      app::to_navigation_history(app::DevToolsAnswer{std::nullopt, "gone"}).entries.empty());

  const struct {
    std::string_view id;
    std::optional<std::int64_t> delta;
  } jumps[] = {
      {"0", -2}, {"2", 0}, {"3", std::nullopt}, {"-1", std::nullopt}, {"1.5", std::nullopt}};
  for (const auto& j : jumps) {
    const json::Value id = *json::parse(j.id);
    EXPECT_EQ(app::history_jump_delta(h, &id), j.delta) << j.id;
  }
  EXPECT_EQ(app::history_jump_delta(h, nullptr), std::nullopt);

  Page p;
  // Steps are taken by a script in the page, while the history is read through DevTools. Neither
  // asks for a showing page: this one was never placed.
  app::page_history_go(*p.page, -2);
  app::page_history_back(*p.page);
  std::optional<app::NavigationHistory> got;
  app::query_navigation_history(*p.page, [&](app::NavigationHistory n) { got = n; });
  p.answer(R"({"currentIndex":1,"entries":[{"url":"a"},{"url":"b"}]})");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->current_index, 1u);
  EXPECT_EQ(p.take(), (std::vector<std::string>{"script history.go(-2)", "script history.back()",
                                                "Page.getNavigationHistory {}"}));
}

TEST(PageViewport, AnOverrideFitsThePaneAndAPhoneSizeChangesTheUserAgentOnce) {
  Page p;
  app::place_browser_page(*p.page, app::PageBounds{0, 0, 800, 600}, true);
  p.take();
  // The height decides the fit: 600/812 = 0.7389, giving a width of 277.09 and x = (800 - 277.09)
  // / 2 = 261.45. The reload must come after the user agent is set, so that the page is requested
  // again under the new one.
  app::apply_page_viewport(*p.page, app::TabViewport{375, 812, true});
  const std::vector<std::string> calls = p.take();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_TRUE(calls[0].starts_with("bounds 261.4")) << calls[0];
  EXPECT_EQ(calls[1], "zoom 0.7389");
  EXPECT_TRUE(
      calls[2].starts_with("Emulation.setUserAgentOverride {\"userAgent\":\"Mozilla/5.0 (iPhone"));
  EXPECT_EQ(calls[3], "reload");
  EXPECT_EQ(app::kPhoneUserAgent.size(), 135u);

  app::apply_page_viewport(*p.page, app::TabViewport{375, 812, true});
  EXPECT_TRUE(p.take().empty()) << "the same override changes nothing";
  // Leaving the phone size changes the user agent again and costs one reload. The laptop size
  // after it is also no phone, so that step only changes the placing.
  app::apply_page_viewport(*p.page, app::TabViewport{768, 1024, false});
  auto tablet = p.take();
  EXPECT_EQ(std::count(tablet.begin(), tablet.end(), "reload"), 1);
  EXPECT_NE(
      std::find(tablet.begin(), tablet.end(), R"(Emulation.setUserAgentOverride {"userAgent":""})"),
      tablet.end());
  app::apply_page_viewport(*p.page, app::TabViewport{1280, 800, false});
  auto laptop = p.take();
  EXPECT_EQ(std::count(laptop.begin(), laptop.end(), "reload"), 0);
}

TEST(PageViewport, APageNeverShownIsParkedLeftOfTheScreenAtItsSize) {
  Page p;
  app::park_page_offscreen(*p.page);
  // Another test may have placed a page on this thread; the size then follows it.
  const auto last = app::last_pane_bounds();
  const double w = last ? last->width : 1024, h = last ? last->height : 768;
  EXPECT_EQ(p.take(), (std::vector<std::string>{fmt::format("bounds {} 0 {} {}", -(2000 + w), w, h),
                                                "show"}));
  EXPECT_TRUE(p.page->parked);
  EXPECT_TRUE(p.page->visible);
  // A parked page takes the viewport's size unscaled. Its x is worked out again as -(2000 + 1440)
  // = -3440, which keeps the right edge at -2000 however wide the page is.
  app::apply_page_viewport(*p.page, app::TabViewport{1440, 900, false});
  EXPECT_EQ(p.take(), (std::vector<std::string>{"bounds -3440 0 1440 900"}));
}

TEST(PageCapture, TheClipAddsTheScrollAndTheTargetSetsTheScale) {
  // The metrics are the horizontal and vertical scroll, then the visible width and height.
  const json::Value metrics = *json::parse("[0, 500, 800, 600]");
  app::CaptureRequest plain;
  EXPECT_EQ(
      json::write(app::capture_params(plain, metrics)),
      R"({"format":"png","clip":{"x":0.0,"y":500.0,"width":800.0,"height":600.0,"scale":1.0}})");
  // The scale is the target width over the clip width, 400/800 = 0.5, and the quality fraction 0.8
  // becomes the percentage 80. A fraction above 1 is held at 100.
  app::CaptureRequest jpeg{std::nullopt, app::CaptureSize{400, 300}, true, 0.8};
  EXPECT_EQ(
      json::write(app::capture_params(jpeg, metrics)),
      R"({"format":"jpeg","clip":{"x":0.0,"y":500.0,"width":800.0,"height":600.0,"scale":0.5},"quality":80})");
  jpeg.quality = 1.7;
  EXPECT_EQ(app::capture_params(jpeg, metrics).find("quality")->as_u64(), 100u);
  // A clip is given relative to the visible area, so the scroll is added: y = 20 + 30 = 50. The
  // scale is measured against the clip, not the page: 200/100 = 2.
  app::CaptureRequest clipped{app::CaptureClip{10, 20, 100, 50}, app::CaptureSize{200, 100}};
  EXPECT_EQ(
      json::write(*app::capture_params(clipped, *json::parse("[0, 30, 800, 600]")).find("clip")),
      R"({"x":10.0,"y":50.0,"width":100.0,"height":50.0,"scale":2.0})");
  // Unreadable metrics give no scroll and a one by one area, so the width and height are never
  // zero.
  EXPECT_EQ(json::write(*app::capture_params(plain, *json::parse(R"("odd")")).find("clip")),
            R"({"x":0.0,"y":0.0,"width":1.0,"height":1.0,"scale":1.0})");

  EXPECT_EQ(app::to_capture_bytes({*json::parse("{}"), {}}).error(),
            "the page could not be captured");
  EXPECT_FALSE(app::to_capture_bytes({*json::parse(R"({"data":"*not base64*"})"), {}}));
  // Four base64 characters decode to three bytes, here the start of a PNG signature.
  EXPECT_EQ(app::to_capture_bytes({*json::parse(R"({"data":"iVBO"})"), {}}).value(), "\x89PN");

  // A zero side gives no target size, and a fractional one is rounded to the nearest pixel.
  EXPECT_FALSE(app::screenshot_target_size(app::PageScriptResult{*json::parse("[0, 600]")}));
  const auto size =
      app::screenshot_target_size(app::PageScriptResult{*json::parse("[799.6, 600]")});
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 800u);

  Page p;
  std::optional<std::expected<std::string, std::string>> shot;
  app::capture_page(p.page, plain, [&](auto r) { shot = r; });
  // The first answer holds the metrics and triggers the screenshot call, whose clip therefore
  // starts at y 500; the second holds the image.
  p.answer(R"({"result":{"type":"object","value":[0,500,800,600]}})");
  p.answer(R"({"data":"iVBO"})");
  // The outer optional shows that the callback ran, the inner result that the capture succeeded.
  ASSERT_TRUE(shot && *shot);
  const auto calls = p.take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(
      calls[1].starts_with(R"(Page.captureScreenshot {"format":"png","clip":{"x":0.0,"y":500.0)"));
}

}  // namespace

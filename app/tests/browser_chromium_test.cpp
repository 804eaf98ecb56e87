// The page layer over the real page process: a page served from loopback is loaded, painted,
// clicked (the page reports the click in its title), moved on from and back, and captured.
// With other page processes starting at the same time, the first page now and then painted its
// blank document but never reported its load or title (about one run in seven); alone it never
// did, so the real-browser tests run one at a time.
// ctest: run alone
#include "app/src/browser/chromium_browser.h"
#include "app/src/browser/page_capture.h"
#include "app/src/browser/page_history.h"
#include "app/src/browser/page_input.h"
#include "app/tests/chromium_site.h"
#include "json/src/writer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

TEST(ChromiumPages, ALoopbackPageIsPaintedClickedLeftAndReturnedTo) {
  if (!apptest::chromium_installed()) GTEST_SKIP() << "chromium is not installed";
  const apptest::LoopbackSite served(
      "<title>First</title><body style='margin:0'><button style='position:absolute;left:0;"
      "top:0;width:200px;height:100px' onclick=\"document.title='Clicked'\">Press</button>",
      "<title>Second</title><p>Two</p>");
  const std::string& site = served.url();

  std::atomic<bool> woken{false};
  auto started = apptest::start_chromium(woken);
  ASSERT_TRUE(started) << started.error();
  std::shared_ptr<app::ChromiumBrowser> browser = *started;
  std::vector<std::string> titles, urls;
  bool painted = false;
  // A bound on waiting, not a speed check: a browser started on a loaded machine (the whole suite
  // runs side by side) has taken over ten seconds to paint its first page.
  auto pump_until = [&](const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      if (woken.exchange(false))
        browser->pump([&](std::uint64_t, const json::Value& e) {
          const std::string type = e.find("type")->as_string();
          if (type == "title") titles.push_back(e.find("title")->as_string());
          if (type == "loaded") urls.push_back(e.find("url")->as_string());
          if (type == "frame") painted = true;
        });
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  };
  auto seen = [](const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };

  auto page = std::make_shared<app::BrowserPage>(browser->make_page(1, site + "/"));
  app::place_browser_page(*page, app::PageBounds{0, 0, 400, 300}, true);
  ASSERT_TRUE(pump_until([&] { return seen(titles, "First") && painted; }))
      << "titles seen: " << fmt::format("{}", fmt::join(titles, ", "))
      << "; urls loaded: " << fmt::format("{}", fmt::join(urls, ", ")) << "; painted: " << painted;
  ASSERT_TRUE(page->layer->latest_frame());
  EXPECT_EQ(page->layer->latest_frame()->css_width, 400);

  ASSERT_TRUE(app::dispatch_mouse_input(*page, app::MouseAction::LeftPress, 50, 50, 1, 0));
  ASSERT_TRUE(app::dispatch_mouse_input(*page, app::MouseAction::LeftRelease, 50, 50, 1, 0));
  ASSERT_TRUE(pump_until([&] { return seen(titles, "Clicked"); }));

  page->layer->load(site + "/second");
  ASSERT_TRUE(pump_until([&] { return seen(titles, "Second"); }));
  urls.clear();
  app::page_history_back(*page);
  ASSERT_TRUE(pump_until([&] { return seen(urls, site + "/"); }));

  std::optional<std::expected<std::string, std::string>> shot;
  app::capture_page(page, {}, [&](std::expected<std::string, std::string> r) { shot = r; });
  ASSERT_TRUE(pump_until([&] { return shot.has_value(); }));
  ASSERT_TRUE(*shot) << shot->error();
  EXPECT_EQ((*shot)->substr(1, 3), "PNG");
}

}  // namespace

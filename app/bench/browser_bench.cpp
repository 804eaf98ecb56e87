// The browser's per-frame and per-page work: following the active session with 50 tabs over 10
// sessions, when nothing changed and when the session changed; and a 2 MiB page turned into
// text, beside scanning the same bytes as plain text.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/page_fetch.h"
#include "app/src/browser/page_text.h"
#include "app/src/core/root.h"
#include "ui/src/channel.h"

namespace {

struct Tabs {
  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel =
      ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};

  Tabs() {
    for (int s = 0; s < 10; ++s) {
      root.model.active_session_id = fmt::format("ses_{}", s);
      app::sync_browser_to_active_session(root);
      for (int t = 0; t < 5; ++t) {
        if (t > 0) (void)app::open_browser_tab(root, std::nullopt);
        root.model.browser->url = fmt::format("https://site{}.test/{}", s, t);
      }
    }
  }
};

void SyncWhenNothingChanged(benchmark::State& state) {
  Tabs tabs;
  for (auto _ : state) {
    app::sync_browser_to_active_session(tabs.root);
    benchmark::DoNotOptimize(tabs.root.browser.current_tab);
  }
}
BENCHMARK(SyncWhenNothingChanged);

void SyncWhenTheSessionChanged(benchmark::State& state) {
  Tabs tabs;
  int s = 0;
  for (auto _ : state) {
    tabs.root.model.active_session_id = fmt::format("ses_{}", s++ % 10);
    app::sync_browser_to_active_session(tabs.root);
    benchmark::DoNotOptimize(tabs.root.browser.current_tab);
  }
}
BENCHMARK(SyncWhenTheSessionChanged);

std::string big_page() {
  std::string html = "<html><head><title>Big</title><style>p{}</style></head><body>";
  for (int i = 0; html.size() < (2u << 20); ++i)
    html += fmt::format(
        "<h2>Part {0}</h2><p>Some <b>text</b> with &amp; a <a href=\"/p/{0}\">link</a> in it, "
        "and more words.</p><ul><li>one</li><li>two</li></ul>\n",
        i);
  return html;
}

void HtmlToPageText(benchmark::State& state) {
  const std::string html = big_page();
  for (auto _ : state)
    benchmark::DoNotOptimize(app::html_to_page_text(html, "https://site.test/a/b"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(HtmlToPageText)->Unit(benchmark::kMillisecond);

void SameBytesAsPlainText(benchmark::State& state) {
  const std::string html = big_page();
  for (auto _ : state)
    benchmark::DoNotOptimize(app::read_fetched_body("https://site.test/", "text/css", html));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(SameBytesAsPlainText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The browser's per-frame and per-page work: a page's screencast frame at 1280 × 800 decoded,
// swapped in and painted, beside painting a still picture of that size; following the active
// session with 50 tabs over 10 sessions, when nothing changed and when the session changed; and
// a 2 MiB page turned into text, beside scanning the same bytes as plain text.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include "app/src/browser/page_fetch.h"
#include "app/src/core/root.h"
#include "app/src/media/picture_decoder.h"
#include "app/src/model/page_text.h"
#include "app/src/views/browser/browser_root.h"
#include "ui/src/channel.h"
#include "ui/src/img.h"
#include "ui/src/renderer/cairo.h"
#include "ui/src/renderer/cairo_image.h"
#include "ui/src/scene.h"

namespace {

constexpr int kFrameWidth = 1280, kFrameHeight = 800;

// A page-like JPEG: bands of colour with some detail, as the page process sends them.
std::string screencast_jpeg() {
  std::vector<std::uint8_t> rgb(std::size_t(kFrameWidth) * kFrameHeight * 3);
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) {
      std::uint8_t* p = &rgb[(std::size_t(y) * kFrameWidth + x) * 3];
      const bool text = (y / 18) % 2 == 0 && (x / 7) % 3 != 0 && x > 40 && x < 900;
      p[0] = text ? 40 : std::uint8_t(240 - y / 8);
      p[1] = text ? 40 : 242;
      p[2] = text ? 50 : std::uint8_t(245 - x / 16);
    }
  std::string out;
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
      },
      &out, kFrameWidth, kFrameHeight, 3, rgb.data(), 85);
  return out;
}

void paint_picture(ui::CairoRenderer& renderer, ui::CairoImage& target, ui::ImageId id) {
  ui::Scene scene;
  scene.image(id, ui::Bounds{{ui::px(0), ui::px(0)}, {ui::px(kFrameWidth), ui::px(kFrameHeight)}},
              ui::Corners<ui::Pixels>::all(ui::px(0)));
  cairo_t* cr = cairo_create(target.surface());
  renderer.render(scene, cr, 1);
  cairo_destroy(cr);
}

// Each new frame: decoded (the pipe's reader thread does this), swapped in under the page's one
// picture id and painted (the UI thread's share).
void ScreencastFrameToPaintedPane(benchmark::State& state) {
  const std::string jpeg = screencast_jpeg();
  ui::CairoRenderer renderer;
  ui::CairoImage target(kFrameWidth, kFrameHeight);
  ui::ImageId id = 0;
  for (auto _ : state) {
    auto picture = app::decode_picture(jpeg, app::PictureSizeClass::Full);
    id = ui::ImageStore::shared().put(id, std::make_shared<const ui::Picture>(std::move(*picture)));
    paint_picture(renderer, target, id);
  }
  ui::ImageStore::shared().drop(id);
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ScreencastFrameToPaintedPane)->Unit(benchmark::kMillisecond)->UseRealTime();

// The UI thread's share alone: a new frame swapped in and painted.
void ScreencastFrameSwappedAndPainted(benchmark::State& state) {
  auto picture = std::make_shared<const ui::Picture>(
      *app::decode_picture(screencast_jpeg(), app::PictureSizeClass::Full));
  ui::CairoRenderer renderer;
  ui::CairoImage target(kFrameWidth, kFrameHeight);
  ui::ImageId id = 0;
  for (auto _ : state) {
    // A fresh copy stands for the next frame, so that the painter cannot keep its surface.
    state.PauseTiming();
    auto next = std::make_shared<const ui::Picture>(*picture);
    state.ResumeTiming();
    id = ui::ImageStore::shared().put(id, std::move(next));
    paint_picture(renderer, target, id);
  }
  ui::ImageStore::shared().drop(id);
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ScreencastFrameSwappedAndPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

void StillPicturePainted(benchmark::State& state) {
  ui::CairoRenderer renderer;
  ui::CairoImage target(kFrameWidth, kFrameHeight);
  const ui::ImageId id = ui::ImageStore::shared().add(
      *app::decode_picture(screencast_jpeg(), app::PictureSizeClass::Full));
  for (auto _ : state) paint_picture(renderer, target, id);
  ui::ImageStore::shared().drop(id);
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(StillPicturePainted)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    benchmark::DoNotOptimize(tabs.root.browser->current_tab);
  }
}
BENCHMARK(SyncWhenNothingChanged);

void SyncWhenTheSessionChanged(benchmark::State& state) {
  Tabs tabs;
  int s = 0;
  for (auto _ : state) {
    tabs.root.model.active_session_id = fmt::format("ses_{}", s++ % 10);
    app::sync_browser_to_active_session(tabs.root);
    benchmark::DoNotOptimize(tabs.root.browser->current_tab);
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

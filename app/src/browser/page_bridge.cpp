/*
 * Places, shows, zooms and navigates a page through its layer, and records what the layer accepted
 * so that the next frame can skip calls that would change nothing. Placement fits the viewport
 * into the pane's area, applies bounds and zoom, and only then decides on visibility. Navigation
 * first ends a showing dialog. The isolated world ids and the last pane area are kept per thread,
 * so what one thread stores another does not find.
 */
#include "app/src/browser/page_bridge.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

using WorldKey = std::pair<const PageLayer*, std::string>;
// The layer's address serves only as a key here and is not followed.
thread_local std::map<WorldKey, std::int64_t> world_contexts;
thread_local std::optional<PageBounds> last_bounds;

// A refusal by the layer leaves `visible` as it was, so the next placement tries again.
void show_or_hide(BrowserPage& page, bool show) {
  if (!page.layer->set_visible(show)) return;
  page.visible = show;
}

}  // namespace

std::pair<PageBounds, double> fit_viewport(const PageBounds& area,
                                           const std::optional<TabViewport>& viewport) {
  if (!viewport) return {area, 1.0};
  const double w = area.width, h = area.height;
  const double across = w / viewport->width, down = h / viewport->height;
  // A zero area over a zero viewport gives NaN, which `std::min` and `std::clamp` would not sort
  // out; a NaN `across` ends as scale 1.
  double scale = std::isnan(across) || std::isnan(down) ? across : std::min(across, down);
  scale = std::clamp(std::isnan(scale) ? 1.0 : scale, 0.05, 1.0);
  const double width = viewport->width * scale, height = viewport->height * scale;
  // An 800 by 600 viewport in a 1000 by 300 area gets scale 0.5, so 400 by 300, and starts 300
  // from the left. At the 0.05 floor the page may be wider than the area; it then starts at the
  // left edge.
  const double x = area.x + std::max(0.0, (w - width) * 0.5);
  return {PageBounds{static_cast<float>(x), area.y, static_cast<float>(width),
                     static_cast<float>(height)},
          scale};
}

void set_page_bounds_and_zoom(BrowserPage& page, PageBounds bounds, double zoom) {
  if (!page.bounds_applied || !(bounds == page.applied_bounds)) {
    PageBounds sized = bounds;
    if (sized.width < 1.0f) sized.width = 1.0f;
    if (sized.height < 1.0f) sized.height = 1.0f;
    if (page.layer->set_bounds(sized)) {
      page.bounds_applied = true;
      // Keeps the bounds asked for, not the enlarged ones: a zero-width request would otherwise
      // differ from the record and be sent again in each frame.
      page.applied_bounds = bounds;
    }
  }
  if (std::abs(zoom - page.zoom) > 0.000001) {
    page.zoom = zoom;
    (void)page.layer->set_zoom(zoom);
  }
}

void place_browser_page(BrowserPage& page, const std::optional<PageBounds>& bounds, bool show) {
  if (bounds) {
    last_bounds = *bounds;
    page.pane_bounds = *bounds;
    page.parked = false;
    const auto [applied, zoom] = fit_viewport(*bounds, page.viewport);
    set_page_bounds_and_zoom(page, applied, zoom);
    // A page whose bounds the layer has never taken stays hidden.
    const bool wanted = show && page.bounds_applied;
    if (wanted != page.visible) show_or_hide(page, wanted);
    return;
  }
  if (show && page.bounds_applied) {
    if (!page.visible) show_or_hide(page, true);
  } else if (!page.parked && page.visible) {
    show_or_hide(page, false);
  }
}

BrowserPage::~BrowserPage() {
  if (frame_image != 0) ui::ImageStore::shared().drop(frame_image);
}

ui::ImageId page_frame_image(BrowserPage& page) {
  const std::shared_ptr<const PageFrame> frame = page.layer->latest_frame();
  if (!frame || !frame->picture) return page.frame_image;
  // The test for 0 lets the first picture in even when its number equals the initial
  // `frame_number`.
  if (frame->number != page.frame_number || page.frame_image == 0) {
    page.frame_image = ui::ImageStore::shared().put(page.frame_image, frame->picture);
    page.frame_number = frame->number;
  }
  return page.frame_image;
}

std::string dialog_blocks_text(const PageDialog& dialog) {
  return fmt::format("the page is showing a dialog ({} \"{}\"); answer it first", dialog.kind,
                     dialog.message);
}

void run_script_in_page(BrowserPage& page, std::string_view script,
                        std::function<void(std::string)> reply) {
  std::string error;
  if (page.dialog) error = dialog_blocks_text(*page.dialog);
  // With a dialog showing, the layer is not asked at all and `error` already holds the reason.
  if (page.dialog || !page.layer->run_script(script, std::move(reply), error))
    std::fputs(fmt::format("cannot run a script in the page: {}\n", error).c_str(), stderr);
}

void end_page_dialog(BrowserPage& page) {
  if (!page.dialog) return;
  json::Value params = json::Value::object();
  params.set("accept", page.dialog->kind == "beforeunload");
  page.layer->call("Page.handleJavaScriptDialog", std::move(params), [](DevToolsAnswer) {});
  // Cleared without waiting for the answer, so calls made right after this are no longer refused
  // because of the dialog.
  page.dialog.reset();
}

void load_page(BrowserPage& page, std::string_view url) {
  end_page_dialog(page);
  page.layer->load(url);
}

void reload_page(BrowserPage& page) {
  end_page_dialog(page);
  page.layer->reload();
}

void close_page(BrowserPage& page) {
  page.dialog.reset();
  page.layer->close();
}

std::optional<std::int64_t> world_context_of_page(const BrowserPage& page, std::string_view world) {
  const auto it = world_contexts.find(WorldKey{page.layer.get(), std::string(world)});
  if (it == world_contexts.end()) return std::nullopt;
  return it->second;
}

void remember_world_context(const BrowserPage& page, std::string_view world, std::int64_t id) {
  world_contexts[WorldKey{page.layer.get(), std::string(world)}] = id;
}

bool forget_world_context(const BrowserPage& page, std::string_view world) {
  return world_contexts.erase(WorldKey{page.layer.get(), std::string(world)}) > 0;
}

std::optional<PageBounds> last_pane_bounds() { return last_bounds; }

}  // namespace app

/*
 * Gives a page a device size, either fitted into its pane or kept while it sits off screen.
 * apply_page_viewport stores the new viewport before anything else, because park_page_offscreen
 * reads it back from the page to choose its size. A page that is neither parked nor has pane
 * bounds gets no new bounds here.
 */
#include "app/src/browser/page_viewport.h"

#include "app/src/browser/page_devtools.h"

namespace app {

void apply_page_viewport(BrowserPage& page, std::optional<TabViewport> viewport) {
  if (page.viewport == viewport) return;
  // Read before the assignment below, so the reload happens only when the phone state flips.
  const bool was_phone = page.viewport && page.viewport->phone;
  page.viewport = viewport;
  if (page.parked) {
    park_page_offscreen(page);
  } else if (page.pane_bounds) {
    const auto [bounds, zoom] = fit_viewport(*page.pane_bounds, viewport);
    set_page_bounds_and_zoom(page, bounds, zoom);
  }
  const bool phone = viewport && viewport->phone;
  if (phone != was_phone) {
    set_page_user_agent(page, phone);
    reload_page(page);
  }
}

void park_page_offscreen(BrowserPage& page) {
  page.parked = true;
  double width = 1024, height = 768;
  if (page.viewport) {
    width = page.viewport->width;
    height = page.viewport->height;
  } else if (page.pane_bounds) {
    width = page.pane_bounds->width;
    height = page.pane_bounds->height;
  } else if (const auto last = last_pane_bounds()) {
    width = last->width;
    height = last->height;
  }
  // The page's width is part of the offset, so its right edge stays at -2000: width 1024 gives x =
  // -3024.
  set_page_bounds_and_zoom(page,
                           PageBounds{static_cast<float>(-(2000 + width)), 0,
                                      static_cast<float>(width), static_cast<float>(height)},
                           1.0);
  if (!page.visible && page.layer->set_visible(true)) page.visible = true;
}

void set_page_user_agent(BrowserPage& page, bool phone) {
  json::Value params = json::Value::object();
  params.set("userAgent", phone ? std::string(kPhoneUserAgent) : std::string());
  call_devtools_method(page, "Emulation.setUserAgentOverride", std::move(params),
                       [](DevToolsAnswer) {});
}

}  // namespace app

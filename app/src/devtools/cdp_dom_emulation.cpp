// The DOM methods the built-in browser refuses (a page's frames and file inputs stay the page's),
// and device emulation through the tab's viewport.
#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_frame.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

// Returns true once the request has been answered, whether with success or a refusal, and false
// with nothing sent, so that the caller can treat the method as not handled here. A new branch has
// to send one response before it returns true.
bool run_dom_and_emulation(DevToolsFrame& f, const DevToolsRequest& r,
                           const DevToolsReplyContext& c, std::uint64_t tab) {
  static constexpr std::string_view kFrameMethods[] = {"DOM.getDocument", "DOM.describeNode",
                                                       "DOM.resolveNode", "DOM.getFrameOwner"};
  const std::string& m = r.method;
  if (std::ranges::find(kFrameMethods, m) != std::end(kFrameMethods)) {
    send_cdp_response(f, c, fail("frames inside a page are not reachable in the built-in browser"));
    return true;
  }
  if (m == "DOM.setFileInputFiles") {
    send_cdp_response(f, c, fail("Not allowed: the built-in browser takes files through the page"));
    return true;
  }
  if (m == "Emulation.setDeviceMetricsOverride" || m == "Emulation.clearDeviceMetricsOverride") {
    std::optional<TabViewport> viewport;
    if (m == "Emulation.setDeviceMetricsOverride") {
      // A key that is absent or not a number reads as 0, which the checks below take as not given.
      auto number = [&](std::string_view key) {
        const json::Value* v = param(r, key);
        return v && v->is_number() ? v->to_f64() : 0.0;
      };
      // The page process draws every page at one device pixel per CSS pixel.
      const double scale = number("deviceScaleFactor");
      // Refused before the viewport is touched: a scale of 2 gets an error and the tab keeps its
      // present viewport.
      if (scale != 0 && scale != 1) {
        send_cdp_response(
            f, c,
            fail(fmt::format(
                "the built-in browser draws pages at a device scale factor of 1, not {}", scale)));
        return true;
      }
      const json::Value* mobile = param(r, "mobile");
      const double width = number("width"), height = number("height");
      // Both sizes must be positive. With 800 by 0 the viewport stays empty, and the tab is then
      // set exactly as clearDeviceMetricsOverride sets it.
      if (width > 0 && height > 0)
        viewport = TabViewport{width, height, mobile && mobile->is_bool() && mobile->as_bool()};
    }
    set_tab_viewport(f.tabs, f.browser, tab, viewport);
    f.browser.asks.redraw = true;
    send_cdp_response(f, c, ok());
    return true;
  }
  return false;
}

}  // namespace app

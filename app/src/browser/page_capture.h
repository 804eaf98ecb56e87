#pragma once
// Pictures of a page: the visible part (or a clip of it, in CSS pixels of the viewport) captured
// with `Page.captureScreenshot`, optionally scaled to a target width.
#include "app/src/browser/page_devtools.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace app {

struct CaptureClip {
  double x = 0, y = 0, width = 0, height = 0;
};
struct CaptureSize {
  std::uint32_t width = 0, height = 0;
};
struct CaptureRequest {
  std::optional<CaptureClip> clip;
  std::optional<CaptureSize> target;
  bool jpeg = false;
  double quality = 0.8;  // 0 to 1, JPEG only
};
using CaptureReply = std::function<void(std::expected<std::string, std::string>)>;

inline constexpr std::string_view kPageNotCaptured = "the page could not be captured";

// The picture's bytes (PNG or JPEG), or the error's text.
void capture_page(const PageHandle& page, CaptureRequest request, CaptureReply reply);
// The `Page.captureScreenshot` parameters for a page scrolled to (sx, sy) with the inner size
// (w, h), read from the page's answer to "[scrollX, scrollY, innerWidth, innerHeight]".
json::Value capture_params(const CaptureRequest& request, const json::Value& metrics);
std::expected<std::string, std::string> to_capture_bytes(const DevToolsAnswer& answer);
// The target size of the screenshot tool from the page's "[innerWidth, innerHeight]".
std::optional<CaptureSize> screenshot_target_size(const PageScriptResult& result);

}  // namespace app

/*
 * Captures a page in two DevTools steps: a script reads the scroll position and inner size, then
 * `Page.captureScreenshot` takes the area worked out from them. The base64 answer is decoded to
 * the picture's bytes, and an error at either step goes to the same reply as text.
 */
#include "app/src/browser/page_capture.h"

#include "quelvarine/src/blocking/transcript/data_url.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace app {

namespace {

// Reads a missing or non-numeric entry as 0, so an unusable answer still gives defined numbers.
double number_at(const json::Value& array, std::size_t i) {
  if (!array.is_array() || array.as_array().size() <= i) return 0;
  const json::Value& v = array.as_array()[i];
  return v.is_number() ? v.to_f64() : 0;
}

}  // namespace

json::Value capture_params(const CaptureRequest& request, const json::Value& metrics) {
  const double sx = number_at(metrics, 0), sy = number_at(metrics, 1);
  // Without a clip the whole visible part is taken, from its top left corner.
  CaptureClip clip =
      request.clip.value_or(CaptureClip{0, 0, number_at(metrics, 2), number_at(metrics, 3)});
  // At least one pixel each way, which also keeps the division below from dividing by zero.
  const double width = std::max(clip.width, 1.0), height = std::max(clip.height, 1.0);
  // Only the target's width counts; the height follows in proportion. A 1600 wide clip with a
  // target width of 800 gets scale 0.5.
  const double scale = request.target ? request.target->width / width : 1.0;
  json::Value area = json::Value::object();
  // The clip is relative to the viewport, while the protocol wants page coordinates: x 10 on a
  // page scrolled 200 to the right becomes 210.
  area.set("x", clip.x + sx);
  area.set("y", clip.y + sy);
  area.set("width", width);
  area.set("height", height);
  area.set("scale", scale);
  json::Value params = json::Value::object();
  params.set("format", request.jpeg ? "jpeg" : "png");
  params.set("clip", std::move(area));
  // The protocol takes whole percent, so 0.8 is sent as 80.
  if (request.jpeg)
    params.set("quality",
               static_cast<std::int64_t>(std::lround(std::clamp(request.quality, 0.0, 1.0) * 100)));
  return params;
}

std::expected<std::string, std::string> to_capture_bytes(const DevToolsAnswer& answer) {
  if (!answer.result) return std::unexpected(answer.error);
  const json::Value* data = answer.result->find("data");
  if (!data || !data->is_string()) return std::unexpected(std::string(kPageNotCaptured));
  std::optional<std::string> bytes = quelvarine::decode_base64(data->as_string());
  if (!bytes) return std::unexpected(std::string("the page's picture is not valid base64"));
  return std::move(*bytes);
}

// The callbacks hold the page handle until the second call is made, so the caller may drop its own
// meanwhile. The scroll position is read just before the capture because the clip depends on it.
void capture_page(const PageHandle& page, CaptureRequest request, CaptureReply reply) {
  evaluate_expression(
      page, std::nullopt, "[scrollX, scrollY, innerWidth, innerHeight]", false,
      [page, request, reply = std::move(reply)](DevToolsAnswer a) mutable {
        if (!a.result) return reply(std::unexpected(a.error));
        const json::Value* value = a.result->pointer("/result/value");
        json::Value params = capture_params(request, value ? *value : json::Value());
        call_devtools_method(
            *page, "Page.captureScreenshot", std::move(params),
            [reply = std::move(reply)](DevToolsAnswer shot) { reply(to_capture_bytes(shot)); });
      });
}

// Gives no size for a script error, an undefined result, a short array or a side below 1.
std::optional<CaptureSize> screenshot_target_size(const PageScriptResult& result) {
  const json::Value* value = std::get_if<json::Value>(&result);
  if (!value || !value->is_array() || value->as_array().size() < 2) return std::nullopt;
  const json::Value &w = value->as_array()[0], &h = value->as_array()[1];
  if (!w.is_number() || !h.is_number() || w.to_f64() < 1 || h.to_f64() < 1) return std::nullopt;
  // Clamped before the cast, since converting a double beyond the 32-bit range is undefined.
  // 1279.5 becomes 1280.
  auto whole = [](double d) {
    return static_cast<std::uint32_t>(std::clamp(std::round(d), 0.0, 4294967295.0));
  };
  return CaptureSize{whole(w.to_f64()), whole(h.to_f64())};
}

}  // namespace app

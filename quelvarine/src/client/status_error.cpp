#include "quelvarine/src/client/status_error.h"

#include <fmt/format.h>

#include <memory>

#include "json/src/reader.h"
#include "json/src/writer.h"
#include "platform/src/utf8.h"

namespace quelvarine {

namespace {

// A message longer than this is cut: error pages can be whole HTML documents.
constexpr std::size_t kMessageScalars = 300;

std::string_view first_scalars(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) platform::next_code_point(text, pos);
  return text.substr(0, pos);
}

// The trimmed string at `v`, when it is a string that is not blank.
std::optional<std::string> non_blank(const json::Value* v) {
  if (v == nullptr || !v->is_string()) return std::nullopt;
  // JSON strings are valid UTF-8 once read, so the trim can walk code points.
  const std::string_view trimmed = platform::trim_unicode(v->as_string());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string choose_message(std::uint16_t status, const json::Value& body, std::string_view text) {
  const bool object = body.is_object();
  const json::Value* candidates[] = {
      body.pointer("/data/message"),
      object ? body.find("error") : nullptr,
      body.pointer("/error/message"),
      object ? body.find("message") : nullptr,
  };
  for (const json::Value* candidate : candidates)
    if (auto message = non_blank(candidate)) return std::move(*message);
  if (body.is_null()) {
    const std::string_view trimmed = platform::trim_unicode(text);
    if (!trimmed.empty()) return std::string(first_scalars(trimmed, kMessageScalars));
  }
  return fmt::format("HTTP {}", status);
}

std::string as_json_string(std::string_view text) {
  std::string out;
  json::append_string(out, text);
  return out;
}

}  // namespace

std::string debug_text(const StatusError& e) {
  return fmt::format(
      "StatusError {{ status: {}, url: {}, name: {}, message: {}, body: {}, text: {} }}", e.status,
      as_json_string(e.url), e.name ? "Some(" + as_json_string(*e.name) + ")" : std::string("None"),
      as_json_string(e.message), json::write(e.body), as_json_string(e.text));
}

ClientError read_error_body(std::uint16_t status, std::string url, std::string_view body) {
  auto error = std::make_shared<StatusError>();
  error->status = status;
  error->url = std::move(url);
  error->text = platform::utf8_lossy(body);
  if (auto parsed = json::parse(body)) error->body = std::move(*parsed);
  error->message = choose_message(status, error->body, error->text);
  if (error->body.is_object()) error->name = non_blank(error->body.find("name"));
  return ClientError{ClientError::Status{std::move(error)}};
}

}  // namespace quelvarine

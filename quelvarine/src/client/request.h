#pragma once
// One request in the making: the URL with its query, the bearer header and an optional JSON
// body. A fault met while building (a URL without a host, a token that no header may carry, an
// id that would leave its path segment, a body that cannot be written) travels inside and is
// reported when the request is sent; nothing is sent then.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelvarine {

struct EngineClient;

enum class Method : std::uint8_t { Get, Post, Put, Delete, Patch };
std::string_view method_name(Method method);

class RequestBuilder {
 public:
  RequestBuilder(Method method, std::string url, std::string path);

  // Appends one form-encoded pair after the pairs already there.
  RequestBuilder& query(std::string_view name, std::string_view value);
  // Sends `text` (compact JSON) with the content type "application/json".
  RequestBuilder& json_body(std::string text);
  // Keeps the first fault; later ones are dropped.
  RequestBuilder& fail(std::string message);
  void set_authorization(std::string value) { authorization_ = std::move(value); }
  // The path as shown in sentences about the request: its ids as given, not encoded.
  void set_display_path(std::string path) { display_path_ = std::move(path); }
  // Off for calls whose answer comes only when the agent has finished: no byte for a long while
  // is then no sign of a dead peer. The connect limit and the body cap still hold.
  void set_silence_limited(bool limited) { silence_limited_ = limited; }

  Method method() const { return method_; }
  // The full URL as sent: address, path and query (no "?" when the query is empty).
  std::string url() const;
  const std::string& display_path() const { return display_path_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::string& authorization() const { return authorization_; }
  const std::optional<std::string>& body() const { return body_; }
  bool silence_limited() const { return silence_limited_; }

 private:
  Method method_;
  std::string url_;  // address and path
  std::string query_;
  std::string display_path_;
  std::string authorization_;
  std::optional<std::string> body_;
  std::optional<std::string> error_;
  bool silence_limited_ = true;
};

// The request for `path` (already encoded, beginning with "/") with the bearer token, and, when
// `with_directory` is set and the client is bound to a folder, the `directory` pair first.
RequestBuilder build_request(const EngineClient& client, Method method, std::string_view path,
                             bool with_directory);
// Puts the single `directory` pair on the request.
RequestBuilder& set_directory_query(RequestBuilder& request, std::string_view directory);

}  // namespace quelvarine

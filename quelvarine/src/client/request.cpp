/*
 * Requests are assembled here and their faults are gathered, not thrown. build_request joins the
 * client's base address and the path, checks the URL and the token, and adds the bearer header and
 * the directory pair; callers then append further pairs or a body. Since only the first fault is
 * kept, the order of the checks decides which one the sender reports.
 */
#include "quelvarine/src/client/request.h"

#include "platform/src/lazy_library.h"

#include <curl/curl.h>

#include <memory>

#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/url_encoding.h"

namespace quelvarine {

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Why `url` cannot be requested, if it cannot: it must parse and name a host.
std::optional<std::string> url_fault(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  // A null handle is explained by curl_missing when it has a reason, and by the general text
  // otherwise.
  if (!parsed) return platform::curl_missing().value_or("cannot parse the URL");
  if (const CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
      code != CURLUE_OK)
    return std::string("the URL ") + url + " does not parse: " + curl_url_strerror(code);
  // A URL may parse without naming a host, as file URLs do. curl allocates the host text, so it is
  // freed on both outcomes, and only after has_host has looked at it.
  char* host = nullptr;
  const CURLUcode code = curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0);
  const bool has_host = code == CURLUE_OK && host != nullptr && host[0] != '\0';
  curl_free(host);
  if (!has_host) return "the URL " + url + " names no host";
  return std::nullopt;
}

// Tab and the visible ASCII range with space; anything else could end the header line.
bool header_value_ok(std::string_view value) {
  for (const char c : value) {
    // Bytes from 0x80 up compare as 128 to 255, so UTF-8 text fails the upper bound. CR, LF and
    // DEL (0x7F) fail too; an empty value passes.
    const auto b = static_cast<unsigned char>(c);
    if (b != 0x09 && (b < 0x20 || b > 0x7E)) return false;
  }
  return true;
}

}  // namespace

std::string_view method_name(Method method) {
  switch (method) {
    case Method::Get: return "GET";
    case Method::Post: return "POST";
    case Method::Put: return "PUT";
    case Method::Delete: return "DELETE";
    case Method::Patch: return "PATCH";
  }
  // Reached only by a value outside the enumerators.
  return "GET";
}

RequestBuilder::RequestBuilder(Method method, std::string url, std::string path)
    : method_(method), url_(std::move(url)), display_path_(std::move(path)) {}

RequestBuilder& RequestBuilder::query(std::string_view name, std::string_view value) {
  // Only the raw '&' and '=' written here separate pairs. A name used twice gives two pairs;
  // nothing is replaced.
  if (!query_.empty()) query_ += '&';
  append_form_encoded(query_, name);
  query_ += '=';
  append_form_encoded(query_, value);
  return *this;
}

RequestBuilder& RequestBuilder::json_body(std::string text) {
  body_ = std::move(text);
  return *this;
}

RequestBuilder& RequestBuilder::fail(std::string message) {
  if (!error_) error_ = std::move(message);
  return *this;
}

// url_ must carry no query of its own, or a second "?" would follow it.
std::string RequestBuilder::url() const { return query_.empty() ? url_ : url_ + "?" + query_; }

RequestBuilder build_request(const EngineClient& client, Method method, std::string_view path,
                             bool with_directory) {
  const ClientShared& shared = *client.shared;
  std::string url = shared.base_url + std::string(path);
  // Checked before the next line moves the string away; recorded before the token check, so a bad
  // URL wins over a bad token.
  std::optional<std::string> fault = url_fault(url);
  RequestBuilder request(method, std::move(url), std::string(path));
  if (fault) request.fail(std::move(*fault));
  // The token itself never appears in the fault: error texts are shown and logged.
  if (!header_value_ok(shared.token))
    request.fail("the bearer token holds a character that a header value may not hold");
  request.set_authorization("Bearer " + shared.token);
  if (with_directory && client.directory) set_directory_query(request, *client.directory);
  return request;
}

RequestBuilder& set_directory_query(RequestBuilder& request, std::string_view directory) {
  return request.query("directory", directory);
}

}  // namespace quelvarine

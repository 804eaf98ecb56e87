/*
 * Performs a single transfer in which curl itself follows the redirects. Two callbacks fill one
 * WebAnswer as data arrives: the header callback keeps the reason and content type, the body
 * callback appends up to the cap. Once the transfer is over, the status and last address are read
 * from the handle, and the result code decides between an answer and an error.
 */
#include "app/src/http/web_get.h"

#include "platform/src/lazy_library.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace app {

namespace {

struct Sink {
  WebAnswer* answer;
  std::size_t max_bytes;
};

std::size_t take_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  std::string& body = sink->answer->body;
  // Cannot go below zero, as the body never grows past the cap. With a cap of 10 and 8 bytes held,
  // a piece of 5 adds 2 and stops; a piece of 2 fits exactly and is not too large.
  const std::size_t room = sink->max_bytes - body.size();
  if (n > room) {
    body.append(data, room);
    sink->answer->too_large = true;
    return 0;  // stops the transfer: what is past the cap is never read
  }
  body.append(data, n);
  return n;
}

std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

// `name` must be in lower case, since only the line's letters are lowered.
bool named(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  return true;
}

std::size_t take_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* answer = static_cast<WebAnswer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // Each answer of a redirect chain starts over: only the last one's headers count.
    answer->content_type.reset();
    const std::size_t first = line.find(' ');
    // The reason starts after the second space: "HTTP/1.1 404 Not Found" gives "Not Found". A line
    // without that space gives an empty reason.
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    answer->reason = second == std::string_view::npos ? "" : trimmed(line.substr(second + 1));
  } else if (named(line, "content-type")) {
    // 13 is the 12 letters of "content-type" and the colon.
    answer->content_type = trimmed(line.substr(13));
  }
  return size * count;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

std::expected<WebAnswer, WebGetError> web_get(const WebGet& request) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl)
    return std::unexpected(
        WebGetError{false, platform::curl_missing().value_or("the HTTP client could not be made")});
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const std::string& h : request.headers)
    headers.reset(curl_slist_append(headers.release(), h.c_str()));
  WebAnswer answer;
  Sink sink{&answer, request.max_bytes};
  // The client needs text that ends in a zero byte, which a string_view does not promise.
  const std::string url(request.url);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, request.max_redirects);
  // Covers the whole transfer, redirects included, and not each address anew.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limit.count()));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, take_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, take_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &answer);
  const CURLcode code = curl_easy_perform(c);
  // Read even after a failure: it stays 0 when no answer came, which the error below relies on.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  char* last = nullptr;
  curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &last);
  // The handle owns this text, so it is copied while the handle is alive.
  answer.url = last ? last : url;
  // The callback's early stop is reported as a write error. Here it only means that the cap was
  // hit, so the shortened body is returned as an answer.
  if (code == CURLE_WRITE_ERROR && answer.too_large) return answer;
  // A redirect that leads on past the limit never reached an answer.
  if (code != CURLE_OK)
    return std::unexpected(WebGetError{answer.status != 0 && code != CURLE_TOO_MANY_REDIRECTS,
                                       curl_easy_strerror(code)});
  return answer;
}

}  // namespace app

#include "app/src/browser/page_fetch.h"

#include "app/src/core/root.h"
#include "platform/src/utf8.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <memory>
#include <thread>

namespace app {

namespace {

constexpr std::size_t kMaxBody = 2097152;
constexpr std::size_t kMaxLines = 3000;

struct Received {
  std::string body;
  std::string reason;
  std::string content_type;
  bool have_content_type = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* out) {
  auto* r = static_cast<Received*>(out);
  const std::size_t n = size * count;
  const std::size_t room = kMaxBody - std::min(kMaxBody, r->body.size());
  r->body.append(data, std::min(n, room));
  // Past the cap the rest is left unread: the transfer ends here, which is not a failure.
  return n <= room ? n : CURL_WRITEFUNC_ERROR;
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* out) {
  auto* r = static_cast<Received*>(out);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new answer (after a redirect) starts: what the earlier one said no longer counts.
    r->have_content_type = false;
    r->content_type.clear();
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    r->reason = second == std::string_view::npos
                    ? std::string()
                    : platform::trim_ascii_space(line.substr(second + 1));
  } else if (const std::size_t colon = line.find(':');
             colon != std::string_view::npos &&
             lower_ascii(line.substr(0, colon)) == "content-type") {
    const std::string value = platform::trim_ascii_space(line.substr(colon + 1));
    r->content_type = lower_ascii(platform::trim_ascii_space(value.substr(0, value.find(';'))));
    r->have_content_type = true;
  }
  return size * count;
}

bool looks_like_markup(std::string_view body) {
  const std::string head = platform::utf8_lossy(body.substr(0, 512));
  std::size_t at = 0;
  while (at < head.size()) {
    std::size_t next = at;
    if (!platform::is_unicode_space(platform::next_code_point(head, next))) break;
    at = next;
  }
  return at < head.size() && head[at] == '<';
}

}  // namespace

FetchedPage read_fetched_body(std::string url, std::string_view content_type,
                              std::string_view body) {
  const bool html =
      content_type.find("html") != std::string_view::npos ||
      ((content_type.empty() || content_type == "text/plain") && looks_like_markup(body));
  if (html) {
    PageText text = html_to_page_text(platform::utf8_lossy(body), url);
    return FetchedPage{std::move(url), std::move(text.title), std::move(text.blocks)};
  }
  if (!content_type.empty() && !content_type.starts_with("text/") &&
      content_type.find("json") == std::string_view::npos &&
      content_type.find("javascript") == std::string_view::npos) {
    return FetchedPage{
        std::move(url),
        "",
        {TextBlock{{TextSpan{fmt::format("{}, {} bytes. Open it in the system browser to view it.",
                                         content_type, body.size()),
                             std::nullopt}},
                   TextBlockKind::Paragraph,
                   0}}};
  }
  const std::string text = platform::utf8_lossy(body);
  std::string joined;
  std::size_t lines = 0;
  for (std::size_t at = 0; at <= text.size() && lines < kMaxLines; ++lines) {
    const std::size_t nl = std::min(text.find('\n', at), text.size());
    std::string_view line(text.data() + at, nl - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (lines > 0) joined += '\n';
    joined += line;
    if (nl == text.size()) break;
    at = nl + 1;
  }
  return FetchedPage{
      std::move(url),
      "",
      {TextBlock{{TextSpan{std::move(joined), std::nullopt}}, TextBlockKind::Preformatted, 0}}};
}

FetchResult fetch_page_text(const std::string& url) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return std::unexpected(fmt::format("Cannot load {}: no HTTP client", url));
  Received r;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, "Accept: text/html,application/xhtml+xml;q=0.9,*/*;q=0.8"),
      curl_slist_free_all);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_USERAGENT, "quelvarine-desktop/0.1.3");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 10000L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Only web pages: a redirect to another kind of address is not followed.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &r);
  const CURLcode done = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  char* effective = nullptr;
  curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
  const std::string final_url = effective ? effective : url;
  const bool capped = done == CURLE_WRITE_ERROR && r.body.size() >= kMaxBody;
  if (done != CURLE_OK && !capped) {
    if (status == 0)
      return std::unexpected(fmt::format("Cannot load {}: {}", url, curl_easy_strerror(done)));
    if (status < 400)
      return std::unexpected(
          fmt::format("Cannot read {}: {}", final_url, curl_easy_strerror(done)));
  }
  if (status >= 400)
    return std::unexpected(fmt::format("{} answered HTTP {} {}", final_url, status, r.reason));
  return read_fetched_body(final_url, r.have_content_type ? r.content_type : "text/plain", r.body);
}

void start_page_text_fetch(Root& root, std::uint64_t navigation) {
  if (!root.model.browser) return;
  std::string url = root.model.browser->url;
  root.browser.address_synced = false;
  std::thread([sender = root.sender, url = std::move(url), navigation] {
    send_app_message(sender, message::BrowserLoaded{navigation, fetch_page_text(url)});
  }).detach();
}

bool apply_fetched_page(BrowserState& state, std::uint64_t navigation, FetchResult result) {
  if (navigation != state.navigation) return false;
  if (result) {
    state.url = std::move(result->url);
    state.title = std::move(result->title);
    state.blocks = std::move(result->blocks);
    state.status = "loaded";
  } else {
    state.status = "error";
    state.message = std::move(result.error());
  }
  return true;
}

void apply_page_text(Root& root, std::uint64_t navigation, FetchResult result) {
  if (!root.model.browser) return;
  if (apply_fetched_page(*root.model.browser, navigation, std::move(result))) {
    root.browser.address_synced = false;
    root.dirty = true;
  }
}

}  // namespace app

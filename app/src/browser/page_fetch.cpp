/*
 * Loads an address without a page process and turns the response into text blocks for the
 * browser's state. `fetch_page_text` does the request and cleans up the content type,
 * `read_fetched_body` chooses between markup, a notice and plain lines, and `apply_fetched_page`
 * stores the outcome if its navigation is still the current one. Text from the server is made
 * valid UTF-8 on the way.
 */
#include "app/src/browser/page_fetch.h"

#include "app/src/http/web_get.h"
#include "app/src/model/browser_records.h"
#include "app/src/values/app_version.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <memory>

namespace app {

namespace {

// 2 MiB, handed to the request as its size limit.
constexpr std::size_t kMaxBody = 2097152;
constexpr std::size_t kMaxLines = 3000;

// Changes only A to Z, independent of the locale; other bytes pass through.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Skips leading Unicode space within the first 512 bytes and looks for `<`. An empty or blank
// start is not markup.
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
  // A declared HTML type is believed; the body is examined only when the type is missing or
  // `text/plain`. Other text types are shown as they are, even if they begin with `<`.
  const bool html =
      content_type.find("html") != std::string_view::npos ||
      ((content_type.empty() || content_type == "text/plain") && looks_like_markup(body));
  if (html) {
    // `url` is still needed here, so it is moved only in the next statement.
    PageText text = html_to_page_text(platform::utf8_lossy(body), url);
    return FetchedPage{std::move(url), std::move(text.title), std::move(text.blocks)};
  }
  if (!content_type.empty() && !content_type.starts_with("text/") &&
      content_type.find("json") == std::string_view::npos &&
      content_type.find("javascript") == std::string_view::npos) {
    return FetchedPage{
        std::move(url),
        "",
        // The server's own words reach the pane only as valid text.
        {TextBlock{{TextSpan{fmt::format("{}, {} bytes. Open it in the system browser to view it.",
                                         platform::utf8_lossy(content_type), body.size()),
                             std::nullopt}},
                   TextBlockKind::Paragraph,
                   0}}};
  }
  const std::string text = platform::utf8_lossy(body);
  std::string joined;
  std::size_t lines = 0;
  // `at` may equal the size, which keeps a final newline: "a\r\nb\n" gives the lines "a", "b" and
  // an empty one, joined as "a\nb\n". Lines past `kMaxLines` are dropped.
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
  auto got = web_get(WebGet{.url = url,
                            .headers = {"Accept: text/html,application/xhtml+xml;q=0.9,*/*;q=0.8",
                                        "User-Agent: " + std::string(kAppUserAgent)},
                            .max_bytes = kMaxBody});
  if (!got)
    return std::unexpected(got.error().reached
                               ? fmt::format("Cannot read {}: {}", url, got.error().text)
                               : fmt::format("Cannot load {}: {}", url, got.error().text));
  if (got->status >= 400)
    return std::unexpected(fmt::format("{} answered HTTP {} {}", platform::utf8_lossy(got->url),
                                       got->status, platform::utf8_lossy(got->reason)));
  // "Text/HTML; charset=utf-8" becomes "text/html". A response without the header counts as plain
  // text, so its body is still examined for markup.
  const std::string type =
      got->content_type
          ? lower_ascii(platform::trim_ascii_space(
                std::string_view(*got->content_type).substr(0, got->content_type->find(';'))))
          : "text/plain";
  // Uses the response's address rather than the requested one, as the two can differ after a
  // redirect.
  return read_fetched_body(platform::utf8_lossy(got->url), type, got->body);
}

bool apply_fetched_page(BrowserState& state, std::uint64_t navigation, FetchResult result) {
  // A result for an earlier navigation is dropped with the state untouched, so a slow load cannot
  // overwrite a newer one.
  if (navigation != state.navigation) return false;
  if (result) {
    state.url = std::move(result->url);
    state.title = std::move(result->title);
    state.blocks = std::move(result->blocks);
    state.status = "loaded";
  } else {
    // The address, title and blocks stay as they were; only the status and message tell of the
    // failure.
    state.status = "error";
    state.message = std::move(result.error());
  }
  return true;
}

}  // namespace app

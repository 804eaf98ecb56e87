/*
 * Runs one GET as a chain of separate curl exchanges, one for each address, under a shared
 * deadline. For each exchange curl calls the header callback line by line and then the body
 * callback; both work on one Exchange, which passes the final answer to the caller's functions and
 * records why they refused it. After each exchange the loop returns the status, reports an error,
 * or checks the redirect's address and goes round again.
 */
#include "app/src/http/update_http.h"

#include "platform/src/lazy_library.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <memory>

namespace app {

namespace {

// What the client reads from the connection at once: a download arrives in large pieces, not in
// the client's default 16 KB.
constexpr long kReceiveBuffer = 512 * 1024;

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// One part of a parsed address as it stands; none when the address has no such part.
std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  // The client allocates this text, so it is copied and then given back with curl_free.
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

// Other 3xx codes, such as 304, count as final answers and reach the caller.
bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string_view trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Only the line is lowered, so `name` must be given in lower case. The colon has to follow at
// once: "Content-Length-X: 1" does not match "content-length".
bool named(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  return true;
}

// One exchange of the chain: what its headers said and what the callbacks answered.
struct Exchange {
  const UpdateGet* request;
  long status = 0;
  std::optional<std::uint64_t> length;
  // Set at the blank line that ends the headers, and so known before any body arrives.
  bool redirect = false;
  bool answered = false;
  std::optional<std::string> refused;
};

// Gets one header line at a time; returning anything but the full size makes the client abort the
// transfer.
std::size_t take_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    const std::size_t space = line.find(' ');
    // Each status line starts afresh, so that nothing from an interim answer such as 100 is taken
    // for the final one's.
    x->status = 0;
    x->length.reset();
    if (space != std::string_view::npos) {
      // From "HTTP/1.1 200 OK" this takes the three characters after the first space, "200".
      const std::string_view code = line.substr(space + 1, 3);
      std::from_chars(code.data(), code.data() + code.size(), x->status);
    }
  } else if (named(line, "content-length")) {
    // 15 is the 14 letters of "content-length" and the colon.
    const std::string_view value = trimmed(line.substr(15));
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be digits: "120" is taken, while "120 bytes" or a number past 64 bits
    // sets no length.
    if (!value.empty() && error == std::errc{} && end == value.data() + value.size()) x->length = n;
  } else if (trimmed(line).empty() && x->status >= 200) {
    // The end of a final answer's headers.
    x->redirect = is_redirect(x->status);
    // `answered` holds the callback to one call, should another blank line come after the body.
    if (!x->redirect && !x->answered) {
      x->answered = true;
      if (x->request->on_answer) x->refused = x->request->on_answer(x->status, x->length);
      if (x->refused) return 0;
    }
  }
  return size * count;
}

std::size_t take_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const std::size_t n = size * count;
  // A redirect's body is taken and dropped rather than refused, so the exchange ends normally and
  // its next address can be read.
  if (x->redirect || !x->request->on_body) return n;
  x->refused = x->request->on_body(std::string_view(data, n));
  return x->refused ? 0 : n;
}

}  // namespace

bool is_allowed_update_url(std::string_view url) {
  const bool secure = url.starts_with("https://");
  if (!secure && !url.starts_with("http://")) return false;
  // Read as the HTTP client reads it, so that the host checked is the host it connects to.
  const std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
    return false;
  // The updates log in nowhere: a user part only hides the host from whoever reads the address.
  for (const CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS})
    if (url_part(parsed.get(), part)) return false;
  if (secure) return true;
  const std::optional<std::string> host = url_part(parsed.get(), CURLUPART_HOST);
  // The comparison is exact: "localhost.example.org" is not this machine. A missing host equals
  // none of the three.
  return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

std::expected<long, UpdateGetError> update_get(const UpdateGet& request) {
  using Kind = UpdateGetError::Kind;
  // Built once and declared outside the loop, because every exchange points to this list and does
  // not copy it.
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const std::string& h : request.headers)
    headers.reset(curl_slist_append(headers.release(), h.c_str()));
  // One deadline for the chain: with a limit of 30 seconds and 12 spent on the first address, the
  // next gets 18.
  const auto deadline = std::chrono::steady_clock::now() + request.total_limit;
  std::string url = request.url;
  for (int hops = 0;; ++hops) {
    // A fresh client for each address, so no option or state carries over from the one before.
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
      return std::unexpected(
          UpdateGetError{Kind::Unreached, platform::curl_missing().value_or("no HTTP client")});
    CURL* c = curl.get();
    Exchange x{&request};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Following is off so that each new address passes the check at the end of the loop before
    // anything connects to it.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.connect_limit.count()));
    // A transfer slower than one byte a second for `read_limit` seconds is ended.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.read_limit.count()));
    if (request.total_limit.count() > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // Has to return here: a timeout of 0 would tell the client to wait without limit.
      if (left.count() <= 0)
        return std::unexpected(UpdateGetError{Kind::Unreached, "the time ran out"});
      curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    }
    // Keeps the client from using signals for its timeouts, which would disturb a process with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, take_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, take_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &x);
    const CURLcode code = curl_easy_perform(c);
    // Looked at before the code, because a callback's refusal also shows up as a failed transfer
    // and its own text would be lost.
    if (x.refused) return std::unexpected(UpdateGetError{Kind::Caller, std::move(*x.refused)});
    if (code != CURLE_OK)
      return std::unexpected(
          UpdateGetError{x.answered ? Kind::Broken : Kind::Unreached, curl_easy_strerror(code)});
    if (!x.redirect) return x.status;
    char* next = nullptr;
    // The address comes back absolute even if the server sent a relative one. It belongs to the
    // handle, so it is copied into `url` before the handle goes.
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
    if (next == nullptr)
      return std::unexpected(UpdateGetError{Kind::Unreached, "a redirect named no address"});
    // With a limit of 5, five redirects are followed, making six requests; a sixth redirect is the
    // error.
    if (hops >= request.max_redirects)
      return std::unexpected(UpdateGetError{Kind::Unreached, "too many redirects"});
    if (!is_allowed_update_url(next))
      return std::unexpected(
          UpdateGetError{Kind::Unreached, std::string("a redirect to a refused address: ") + next});
    url = next;
  }
}

}  // namespace app

#include "quelvarine/src/client/http_client.h"

#include "platform/src/lazy_library.h"
#include "quelvarine/src/engine/engine_guard.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace quelvarine {

namespace {

// Handles kept idle beyond this are closed; more threads than this at once still each get one.
constexpr std::size_t kIdleHandles = 8;

void init_curl_once() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

std::string describe_duration(std::chrono::milliseconds d) {
  if (d.count() % 1000 == 0) return fmt::format("{} s", d.count() / 1000);
  return fmt::format("{} ms", d.count());
}

std::string describe_size(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return fmt::format("{} MB", bytes >> 20);
  return fmt::format("{} bytes", bytes);
}

// One exchange in flight: the body so far and the bound that ended it, if one did.
struct Transfer {
  enum class Bound : std::uint8_t { None, Silence, Size };
  std::string* body;
  CURL* curl;
  const HttpLimits& limits;
  bool silence_limited;
  Bound hit = Bound::None;
  curl_off_t moved = 0;
  std::chrono::steady_clock::time_point last_byte = std::chrono::steady_clock::now();
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (transfer->body->size() + n > transfer->limits.max_body) {
    transfer->hit = Transfer::Bound::Size;
    return 0;  // ends the transfer with a write error
  }
  // A body of announced length takes its whole room at once: grown step by step, a long answer
  // would leave each smaller room it outgrew freed where the allocator does not give it back.
  curl_off_t length = -1;
  if (transfer->body->empty() &&
      curl_easy_getinfo(transfer->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
      length > 0)
    transfer->body->reserve(std::min(static_cast<std::size_t>(length), transfer->limits.max_body));
  transfer->body->append(data, n);
  return n;
}

int watch_progress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* transfer = static_cast<Transfer*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (down + up != transfer->moved) {
    transfer->moved = down + up;
    transfer->last_byte = now;
    return 0;
  }
  if (!transfer->silence_limited || now - transfer->last_byte < transfer->limits.silence) return 0;
  transfer->hit = Transfer::Bound::Silence;
  return 1;  // ends the transfer
}

// The client's text for a failed exchange, in the words of the bound it met when one did.
std::string failure_text(CURLcode code, const Transfer& transfer, const char* error_text) {
  if (transfer.hit == Transfer::Bound::Silence)
    return "the server sent nothing for " + describe_duration(transfer.limits.silence);
  if (transfer.hit == Transfer::Bound::Size || code == CURLE_FILESIZE_EXCEEDED)
    return "the answer is larger than " + describe_size(transfer.limits.max_body);
  if (code == CURLE_OPERATION_TIMEDOUT)
    return "could not connect within " + describe_duration(transfer.limits.connect);
  return error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
}

}  // namespace

HttpClient::HttpClient(bool direct, HttpLimits limits) : direct_(direct), limits_(limits) {
  init_curl_once();
}

HttpClient::~HttpClient() {
  for (void* handle : idle_) curl_easy_cleanup(static_cast<CURL*>(handle));
}

void* HttpClient::take_handle() const {
  {
    std::lock_guard lock(idle_mutex_);
    if (!idle_.empty()) {
      void* handle = idle_.back();
      idle_.pop_back();
      return handle;
    }
  }
  return curl_easy_init();
}

void HttpClient::give_back(void* handle) const {
  {
    std::lock_guard lock(idle_mutex_);
    if (idle_.size() < kIdleHandles) {
      idle_.push_back(handle);
      return;
    }
  }
  curl_easy_cleanup(static_cast<CURL*>(handle));
}

HttpOutcome HttpClient::send(const HttpExchange& exchange) const {
  HttpOutcome outcome;
  CURL* curl = static_cast<CURL*>(take_handle());
  if (curl == nullptr) {
    outcome.error = platform::curl_missing().value_or("cannot make an HTTP handle");
    return outcome;
  }
  // A reset keeps the handle's open connections and caches; every option is set afresh.
  curl_easy_reset(curl);

  const std::string url(exchange.url);
  char error_text[CURL_ERROR_SIZE] = {};
  HeaderList headers;
  headers.add("Authorization: " + std::string(exchange.authorization));
  // Requests carry no header the engine did not ask for.
  headers.add("Expect:");
  headers.add("Accept:");
  const std::optional<std::string>* body = exchange.json_body;
  const bool has_body = body != nullptr && body->has_value();
  headers.add(has_body ? "Content-Type: application/json" : "Content-Type:");

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Paths go out as built: dot segments are never squashed into another route.
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
  Transfer transfer{&outcome.body, curl, limits_, exchange.silence_limited};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_body));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watch_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  EngineGuard guard{exchange.engine_runs};
  guard_transfer(curl, guard);
  if (direct_) {
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  }
  if (exchange.method == "POST" || has_body) {
    const char* text = has_body ? (*body)->c_str() : "";
    const std::size_t size = has_body ? (*body)->size() : 0;
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, text);
  }
  // libcurl copies the method text; GET and POST are its own defaults.
  const std::string method(exchange.method);
  if (method != "GET" && method != "POST")
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  outcome.status = static_cast<std::uint16_t>(status);
  if (code == CURLE_OK) {
    outcome.state = HttpOutcome::State::Complete;
  } else if (guard.withheld) {
    outcome.state = HttpOutcome::State::Withheld;
    outcome.withheld = *guard.withheld;
  } else {
    // A status line means an answer came and its body broke off; none means no answer at all.
    outcome.state = status != 0 ? HttpOutcome::State::BodyBroken : HttpOutcome::State::NoResponse;
    outcome.error = failure_text(code, transfer, error_text);
  }
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  // A connection the token was held back from is not the engine's: none of it is kept.
  if (guard.withheld)
    curl_easy_cleanup(curl);
  else
    give_back(curl);
  return outcome;
}

}  // namespace quelvarine

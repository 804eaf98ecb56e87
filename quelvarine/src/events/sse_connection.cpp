#include "quelvarine/src/events/sse_connection.h"

#include "platform/src/lazy_library.h"
#include "quelvarine/src/engine/engine_guard.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace quelvarine {

namespace {

// A chunk is handed on once this much came: the reader takes the body in small warm pieces as it
// arrives instead of one buffer as large as a whole replay.
constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct SseConnection::State {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  std::string body;
  bool body_handed_out = false;  // the bytes in `body` went out as the last chunk
  bool paused = false;           // the transfer waits for the chunk to be taken
  bool headers_done = false;
  bool done = false;
  CURLcode result = CURLE_OK;
  long status = 0;
  int wake_fd = -1;  // a wait ends as soon as it turns readable
  EngineRuns engine_runs;
  EngineGuard guard;  // holds the request back from a far end that is not the running engine

  ~State() {
    if (easy != nullptr) {
      if (multi != nullptr) curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    if (multi != nullptr) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }

  static size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<State*>(user);
    if (self->body.size() >= kChunkBytes) {
      // libcurl keeps these bytes and hands them over again once the transfer goes on.
      self->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    self->body.append(data, size * count);
    return size * count;
  }

  static size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<State*>(user);
    const std::string_view line(data, size * count);
    if (line == "\r\n" || line == "\n") {
      long code = 0;
      curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &code);
      // An interim 1xx answer is followed by the real one.
      if (code >= 200) {
        self->status = code;
        self->headers_done = true;
      }
    }
    return size * count;
  }

  std::string failure_text() const {
    if (error[0] != '\0') return error;
    return curl_easy_strerror(result);
  }

  // Runs the transfer until `ready` holds or `limit` passes; false when the limit passed or the
  // wake descriptor turned readable. Between transfers it sleeps until the socket, libcurl's own
  // next timer, the limit or the wake descriptor, whichever comes first: never in slices.
  template <class Ready>
  bool drive(std::optional<std::chrono::nanoseconds> limit, Ready ready) {
    const auto deadline =
        limit ? std::optional(std::chrono::steady_clock::now() + *limit) : std::nullopt;
    while (true) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) {
          done = true;
          result = msg->data.result;
        }
      }
      if (ready() || done) return true;
      int wait_ms = INT_MAX;
      if (deadline) {
        const auto left_ns = *deadline - std::chrono::steady_clock::now();
        if (left_ns <= std::chrono::nanoseconds::zero()) return false;
        wait_ms = static_cast<int>(std::clamp<std::int64_t>(
            std::chrono::ceil<std::chrono::milliseconds>(left_ns).count(), 1, INT_MAX));
      }
      curl_waitfd wake{wake_fd, CURL_WAIT_POLLIN, 0};
      curl_multi_poll(multi, wake_fd >= 0 ? &wake : nullptr, wake_fd >= 0 ? 1 : 0, wait_ms,
                      nullptr);
      if ((wake.revents & CURL_WAIT_POLLIN) != 0) return false;
    }
  }
};

SseConnection::SseConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}
SseConnection::~SseConnection() = default;

std::expected<std::unique_ptr<SseConnection>, SseConnection::NotOpened> SseConnection::open(
    const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
    std::optional<std::chrono::nanoseconds> header_wait, int wake_fd,
    const EngineRuns& engine_runs) {
  global_init();
  auto state = std::make_unique<State>();
  state->wake_fd = wake_fd;
  state->multi = curl_multi_init();
  state->easy = curl_easy_init();
  if (state->multi == nullptr || state->easy == nullptr)
    return std::unexpected(
        NotOpened{platform::curl_missing().value_or("cannot make an HTTP request handle")});
  for (const auto& [name, value] : headers)
    state->headers = curl_slist_append(state->headers, (name + ": " + value).c_str());
  CURL* e = state->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, state->headers);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, state->error);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &State::on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, state.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &State::on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, state.get());
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  // The engine is local: no proxy from the environment may sit between it and us.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
  state->engine_runs = engine_runs;
  state->guard.engine_runs = &state->engine_runs;
  guard_transfer(e, state->guard);
  curl_multi_add_handle(state->multi, e);

  const bool in_time = state->drive(header_wait, [&] { return state->headers_done; });
  if (!in_time) return std::unexpected(NotOpened{"no response within the time limit"});
  if (!state->headers_done) {
    if (state->result == CURLE_OK) {
      long code = 0;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
      if (code != 0) {
        state->status = code;
        state->headers_done = true;
      }
    }
    if (!state->headers_done)
      return std::unexpected(NotOpened{state->failure_text(), state->guard.withheld});
  }
  return std::make_unique<SseConnection>(std::move(state));
}

std::uint16_t SseConnection::status() const { return static_cast<std::uint16_t>(state_->status); }

SseConnection::Next SseConnection::next_chunk(std::optional<std::chrono::nanoseconds> idle) {
  // Bytes that came with the response head are still there; only what was handed out goes.
  if (state_->body_handed_out) state_->body.clear();
  state_->body_handed_out = false;
  if (state_->paused) {
    state_->paused = false;
    curl_easy_pause(state_->easy, CURLPAUSE_CONT);
  }
  const bool in_time = state_->drive(idle, [&] { return !state_->body.empty(); });
  if (!state_->body.empty()) {
    state_->body_handed_out = true;
    return Chunk{state_->body};
  }
  if (!in_time) return Idle{};
  if (state_->result == CURLE_OK) return Ended{};
  return Failed{state_->failure_text()};
}

}  // namespace quelvarine

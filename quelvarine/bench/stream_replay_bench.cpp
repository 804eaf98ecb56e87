// Events per second from the stand-in engine's replay of a full event log (10,000 events, mostly
// text deltas): our EventStream with decode_event against plain libcurl readers. Each repetition
// runs every side, in rotating order and each on a fresh connection, so no side pays for its
// place; the ratios are the stream's rate over each libcurl reader's.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/src/events/event_stream.h"
#include "quelvarine/src/server/start_server.h"

namespace {

constexpr int kEvents = 10'000;  // the stand-in keeps this many
constexpr int kWithConnected = kEvents + 1;

std::string payload(int i) {
  const std::string session = "ses_1a29a569f30000T13klv8k5s";
  switch (i % 20) {
    case 0:
      return fmt::format(
          R"({{"type":"session.status","properties":{{"sessionID":"{}","status":{{"type":"busy"}}}}}})",
          session);
    case 1:
      return fmt::format(
          R"({{"type":"message.updated","properties":{{"info":{{"id":"msg_{}","sessionID":"{}","role":"assistant",)"
          R"("time":{{"created":1797885697852}},"parentID":"msg_0","modelID":"m","providerID":"p","mode":"build",)"
          R"("agent":"build","path":{{"cwd":"/home/dev/project","root":"/home/dev/project"}},"cost":0,)"
          R"("tokens":{{"input":10,"output":20,"reasoning":0,"cache":{{"read":0,"write":0}}}}}}}}}})",
          i, session);
    case 2:
      return fmt::format(
          R"({{"type":"todo.updated","properties":{{"sessionID":"{}","todos":[{{"content":"Read the code","status":"completed",)"
          R"("priority":"high","id":"1"}},{{"content":"Write the test","status":"in_progress","priority":"medium","id":"2"}}]}}}})",
          session);
    default:
      return fmt::format(
          R"({{"type":"message.part.updated","properties":{{"part":{{"type":"text","id":"prt_1a29a569f3c000TwzsCwubv6",)"
          R"("sessionID":"{}","messageID":"msg_1a29a569f3b0000WNbP0RLtX","text":"tick {} ",)"
          R"("time":{{"start":1797885697852}}}},"delta":"tick {} "}}}})",
          session, i, i);
  }
}

// A stand-in engine over a data home whose event log is full.
class ReplayEngine {
 public:
  ReplayEngine()
      : home_(std::filesystem::temp_directory_path() /
              fmt::format("qv-replay-bench-{}", ::getpid())) {
    const auto data = home_ / ".local" / "share" / "quelvarine";
    std::filesystem::create_directories(data);
    std::ofstream log(data / "event-log.jsonl");
    for (int i = 1; i <= kEvents; ++i)
      log << fmt::format(R"({{"id":{},"data":{{"directory":"/home/dev/project","payload":{}}}}})",
                         i, payload(i))
          << '\n';
    log.close();
    quelvarine::ServerOptions options;
    options.bin = std::filesystem::path(QV_BUILD_DIR) / "bin" / "quelvarine";
    options.env.emplace_back("QUELVARINE_HOME", home_.string());
    auto started = quelvarine::start_server(options);
    if (!started) {
      error_ = started.error().to_string();
      return;
    }
    server_.emplace(std::move(*started));
    // The engine reads its kept events behind its listening line: wait until it replays them all.
    for (int i = 0; i < 50 && !replays_all(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  bool replays_all() const;
  ~ReplayEngine() {
    server_.reset();
    std::filesystem::remove_all(home_);
  }
  const std::string& error() const { return error_; }
  const quelvarine::EngineServer* server() const { return server_ ? &*server_ : nullptr; }

 private:
  std::filesystem::path home_;
  std::optional<quelvarine::EngineServer> server_;
  std::string error_;
};

// Plain libcurl: the replay read until the last event's end. The first reader only finds each
// event's end by its blank line; the second also hands each event's data line to decode_event,
// as any client of the engine must, so the gap to it is the stream's own cost.
struct CurlReader {
  bool decode = false;
  int events = 0;
  std::string pending;  // bytes of an event not yet ended
  bool after_lf = false;
};

void take_events(CurlReader& r, const char* data, std::size_t n) {
  if (!r.decode) {
    const char* p = data;
    const char* end = data + n;
    while (p < end) {
      const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (lf == nullptr) {
        r.after_lf = false;
        return;
      }
      const char* at = static_cast<const char*>(lf);
      if (r.after_lf && at == p) ++r.events;
      r.after_lf = true;
      p = at + 1;
    }
    return;
  }
  r.pending.append(data, n);
  std::size_t from = 0;
  while (true) {
    const std::size_t end = r.pending.find("\n\n", from);
    if (end == std::string::npos) break;
    const std::string_view block(r.pending.data() + from, end - from);
    const std::size_t at = block.find("data: ");
    if (at != std::string_view::npos) {
      std::string_view line = block.substr(at + 6);
      line = line.substr(0, line.find('\n'));
      auto decoded = quelvarine::decode_event(line);
      benchmark::DoNotOptimize(decoded);
      if (decoded) ++r.events;
    }
    from = end + 2;
  }
  r.pending.erase(0, from);
}

std::size_t on_curl_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* r = static_cast<CurlReader*>(user);
  take_events(*r, data, size * count);
  return r->events >= kWithConnected ? 0 : size * count;  // stop once all came
}

double curl_replay_seconds(const quelvarine::EngineServer& server, bool decode) {
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("Authorization: Bearer " + server.token()).c_str());
  headers = curl_slist_append(headers, "Accept: text/event-stream");
  headers = curl_slist_append(headers, "Last-Event-ID: 0");
  const std::string url = server.url() + "/global/event";
  CurlReader reader{decode};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_curl_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reader);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10'000L);
  const auto start = std::chrono::steady_clock::now();
  curl_easy_perform(curl);
  const auto took = std::chrono::steady_clock::now() - start;
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (reader.events < kWithConnected) return -1;
  return std::chrono::duration<double>(took).count();
}

bool ReplayEngine::replays_all() const { return curl_replay_seconds(*server_, false) >= 0; }

double stream_replay_seconds(const quelvarine::EngineServer& server) {
  quelvarine::EventStreamOptions options;
  options.last_event_id = "0";
  options.max_retries = 1;
  options.idle_timeout = std::chrono::seconds(2);
  const auto start = std::chrono::steady_clock::now();
  auto stream = quelvarine::open_global_event_stream<quelvarine::StreamEvent>(
      {server.url(), server.token(), std::nullopt}, options, quelvarine::decode_event);
  int events = 0;
  while (events < kWithConnected) {
    auto item = stream.next_item();
    if (!item || item->index() != 0) return -1;
    benchmark::DoNotOptimize(*item);
    ++events;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReplaySideBySide(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  ReplayEngine engine;
  if (!engine.server()) {
    state.SkipWithError(engine.error().c_str());
    return;
  }
  const quelvarine::EngineServer& server = *engine.server();
  using Side = double (*)(const quelvarine::EngineServer&);
  const Side sides[] = {
      [](const quelvarine::EngineServer& s) { return curl_replay_seconds(s, false); },
      [](const quelvarine::EngineServer& s) { return curl_replay_seconds(s, true); },
      [](const quelvarine::EngineServer& s) { return stream_replay_seconds(s); },
  };
  constexpr int kSides = 3;
  // A warm-up of each side, not counted: the first connections pay for the engine's start.
  for (const Side side : sides) side(server);
  double total[kSides] = {};
  // Each round's own ratios too: their medians shrug off a round the shared machine slowed.
  std::vector<double> over_split, over_decode;
  int round = 0;
  for (auto _ : state) {
    double took_in_round[kSides] = {};
    // Each round starts with another side, so no side always follows the same one.
    for (int k = 0; k < kSides; ++k) {
      const int i = (round + k) % kSides;
      const double took = sides[i](server);
      if (took < 0) {
        state.SkipWithError("a replay did not deliver every event");
        return;
      }
      total[i] += took;
      took_in_round[i] = took;
    }
    over_split.push_back(took_in_round[0] / took_in_round[2]);
    over_decode.push_back(took_in_round[1] / took_in_round[2]);
    ++round;
  }
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double n = static_cast<double>(state.iterations()) * kWithConnected;
  state.counters["curl_split_per_s"] = n / total[0];
  state.counters["curl_decode_per_s"] = n / total[1];
  state.counters["stream_per_s"] = n / total[2];
  state.counters["stream_over_curl_split"] = total[0] / total[2];
  state.counters["stream_over_curl_decode"] = total[1] / total[2];
  state.counters["median_over_curl_split"] = median(over_split);
  state.counters["median_over_curl_decode"] = median(over_decode);
}
BENCHMARK(BM_ReplaySideBySide)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Memory freed by one side stays with the process: otherwise whichever side runs after a trim
  // pays for faulting it back in.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

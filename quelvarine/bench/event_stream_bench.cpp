// Events per second through the server-sent event parser, on a stream of 100,000 text deltas
// shaped as the engine sends them, cut into the chunk sizes a socket hands over.
#include "json/src/reader.h"
#include "quelvarine/src/events/sse_parser.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

namespace {

constexpr int kDeltas = 100'000;

const std::string& delta_stream() {
  static const std::string body = [] {
    std::string out;
    out.reserve(kDeltas * 330);
    for (int i = 1; i <= kDeltas; ++i) {
      out += fmt::format(
          "id: {}\ndata: "
          "{{\"directory\":\"/home/dev/"
          "project\",\"payload\":{{\"type\":\"message.part.updated\",\"properties\":"
          "{{\"part\":{{\"type\":\"text\",\"id\":\"prt_1a29a569f3c000TwzsCwubv6\",\"sessionID\":"
          "\"ses_1a29a569f30000T13klv8k5s\","
          "\"messageID\":\"msg_1a29a569f3b0000WNbP0RLtX\",\"text\":\"\",\"time\":{{\"start\":"
          "1797885697852}}}},\"delta\":\"tick {} \"}}}}}}\n\n",
          i, i);
      if (i % 1000 == 0) out += "data: {\"type\":\"server.heartbeat\",\"properties\":{}}\n\n";
    }
    return out;
  }();
  return body;
}

void BM_SseParser(benchmark::State& state) {
  const std::string& body = delta_stream();
  const auto chunk = static_cast<std::size_t>(state.range(0));
  std::size_t events = 0;
  std::vector<quelvarine::SseEvent> out;
  for (auto _ : state) {
    quelvarine::SseParser parser;
    for (std::size_t at = 0; at < body.size(); at += chunk) {
      out.clear();
      parser.push_bytes(std::string_view(body).substr(at, chunk), out);
      events += out.size();
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(events));
  state.SetBytesProcessed(static_cast<std::int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_SseParser)->Arg(512)->Arg(16384)->Unit(benchmark::kMillisecond);

// The same with each event's data read as JSON, as the decoder does before it looks at it.
void BM_SseParserAndJson(benchmark::State& state) {
  const std::string& body = delta_stream();
  std::size_t events = 0;
  std::vector<quelvarine::SseEvent> out;
  for (auto _ : state) {
    quelvarine::SseParser parser;
    for (std::size_t at = 0; at < body.size(); at += 16384) {
      out.clear();
      parser.push_bytes(std::string_view(body).substr(at, 16384), out);
      for (const auto& e : out) {
        auto value = json::parse(e.data);
        benchmark::DoNotOptimize(value);
        ++events;
      }
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(events));
}
BENCHMARK(BM_SseParserAndJson)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

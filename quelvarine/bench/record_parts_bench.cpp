// Reading a stream of message.part.updated payloads into part records: streamed text deltas and
// tool calls in their running and completed states, from text and from parsed values. The rate
// is in parts per second.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "json/bench/bench_main.h"
#include "json/src/json.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/event_properties_session.h"
#include "quelvarine/src/gen/api/part.h"

namespace quelvarine {
namespace {

// The shape of one message.part.updated event line.
using PartUpdatedProperties = EventMessagePartUpdatedProperties;
struct PartUpdatedPayload {
  std::string type;
  PartUpdatedProperties properties;
};
QV_RECORD(PartUpdatedPayload, field<&PartUpdatedPayload::type>("type"),
          field<&PartUpdatedPayload::properties>("properties"));

constexpr std::size_t kPayloads = 100000;

std::string text_payload(const std::string& n) {
  return R"({"type":"message.part.updated","properties":{"part":{"id":"prt_t)" + n +
         R"(","sessionID":"ses_a8f3c2d1e0","messageID":"msg_0042","type":"text","text":"Reading the file and checking the tests, step )" +
         n + R"(","time":{"start":1734912000123}},"delta":" step )" + n + R"("}})";
}

std::string tool_payload(const std::string& n, bool completed) {
  std::string state =
      completed
          ? R"({"status":"completed","input":{"command":"ls -la src","timeout":120000},"output":"total 48\ndrwxr-xr-x  5 dev dev 4096 .\n","title":"ls -la src","metadata":{"exit":0,"truncated":false},"time":{"start":1734912000123,"end":1734912000456}})"
          : R"({"status":"running","input":{"command":"ls -la src","timeout":120000},"title":"ls -la src","time":{"start":1734912000123}})";
  return R"({"type":"message.part.updated","properties":{"part":{"id":"prt_c)" + n +
         R"(","sessionID":"ses_a8f3c2d1e0","messageID":"msg_0042","type":"tool","callID":"call_)" +
         n + R"(","tool":"bash","state":)" + state + "}}}";
}

// Three text deltas to each tool update, the tool calls alternating between running and done.
const std::vector<std::string>& payloads() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    out.reserve(kPayloads);
    for (std::size_t i = 0; i < kPayloads; ++i) {
      std::string n = std::to_string(i);
      out.push_back(i % 4 == 3 ? tool_payload(n, i % 8 == 7) : text_payload(n));
    }
    return out;
  }();
  return lines;
}

std::size_t total_bytes(const std::vector<std::string>& lines) {
  std::size_t n = 0;
  for (const std::string& l : lines) n += l.size();
  return n;
}

void report(benchmark::State& state, std::size_t parts, std::size_t unknown) {
  state.counters["parts/s"] =
      benchmark::Counter(static_cast<double>(parts), benchmark::Counter::kIsRate);
  state.counters["unread"] = static_cast<double>(unknown);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(payloads())));
}

// The payload text read into records in one pass, each part read as the variant its tag names.
void BM_PartsFromText(benchmark::State& state) {
  const auto& lines = payloads();
  std::size_t parts = 0, unknown = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      auto payload = records::read_text<PartUpdatedPayload>(line);
      if (!payload || std::holds_alternative<Other>(payload->properties.part)) ++unknown;
      benchmark::DoNotOptimize(payload);
      ++parts;
    }
  }
  report(state, parts, unknown);
}
BENCHMARK(BM_PartsFromText)->Unit(benchmark::kMillisecond);

// As the event stream does it: each line parsed to a value, then handed over to the records.
void BM_PartsFromValue(benchmark::State& state) {
  const auto& lines = payloads();
  std::size_t parts = 0, unknown = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      auto value = json::parse(line);
      auto payload = records::take_value<PartUpdatedPayload>(std::move(*value));
      if (!payload || std::holds_alternative<Other>(payload->properties.part)) ++unknown;
      benchmark::DoNotOptimize(payload);
      ++parts;
    }
  }
  report(state, parts, unknown);
}
BENCHMARK(BM_PartsFromValue)->Unit(benchmark::kMillisecond);

void warm_up() {
  for (const std::string& line : payloads()) {
    benchmark::DoNotOptimize(records::read_text<PartUpdatedPayload>(line));
    benchmark::DoNotOptimize(
        records::take_value<PartUpdatedPayload>(std::move(*json::parse(line))));
  }
}

}  // namespace
}  // namespace quelvarine

int main(int argc, char** argv) {
  return json_bench::run_benchmarks(argc, argv, quelvarine::warm_up);
}

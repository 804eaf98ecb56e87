// Reading engine answers and event lines into generic values: our reader against nlohmann::json
// (parse) and simdjson's on-demand API (walking every value). Throughput is in bytes per second.
#include <benchmark/benchmark.h>

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include "json/bench/bench_data.h"
#include "json/bench/bench_main.h"
#include "json/src/json.h"

namespace {

// Built on the first call and reused afterwards, so every case reads the same text.
const std::string& sessions() {
  static const std::string s = json_bench::session_list();
  return s;
}

const std::vector<std::string>& events() {
  static const std::vector<std::string> e = json_bench::event_lines();
  return e;
}

// Touches every value of an on-demand document, so the comparison does the same work.
std::size_t walk(simdjson::ondemand::value v);

// The on-demand API reads forward through the text, so each key is taken before its value and each
// value is walked before the next field. Key lengths join the sum so that unescaping them counts
// as work too.
std::size_t walk_object(simdjson::ondemand::object o) {
  std::size_t n = 0;
  for (auto field : o) {
    std::string_view key = field.unescaped_key().value();
    n += key.size() + walk(field.value().value());
  }
  return n;
}

// Each scalar is converted, not just skipped, and adds something to the sum: a string its
// unescaped length, a number or boolean 0 or 1. The callers hand the sum to DoNotOptimize, which
// keeps the walk from being removed. value() throws on a simdjson error, so malformed input would
// end the run.
std::size_t walk(simdjson::ondemand::value v) {
  switch (v.type().value()) {
    case simdjson::ondemand::json_type::object: return walk_object(v.get_object().value());
    case simdjson::ondemand::json_type::array: {
      std::size_t n = 0;
      for (auto e : v.get_array()) n += walk(e.value());
      return n;
    }
    case simdjson::ondemand::json_type::string: return v.get_string().value().size();
    case simdjson::ondemand::json_type::number:
      return static_cast<std::size_t>(v.get_double().value() != 0);
    case simdjson::ondemand::json_type::boolean: return v.get_bool().value();
    case simdjson::ondemand::json_type::null: return v.is_null().value();
  }
  return 0;
}

void ours_sessions(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(sessions()));
  // Bytes per second comes from the whole text once per iteration; the iteration count is final
  // only after the loop.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sessions().size()));
}

// ordered_json keeps object members in the order of the text, where plain nlohmann::json sorts
// them by key.
void nlohmann_sessions(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(sessions()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sessions().size()));
}

void simdjson_sessions(benchmark::State& state) {
  // The parser is kept across iterations so that its buffers are reused. simdjson may read beyond
  // the end of the text, hence the padded copy, made before timing starts.
  simdjson::ondemand::parser parser;
  simdjson::padded_string padded(sessions());
  for (auto _ : state) {
    // An on-demand document is consumed as it is walked, so each iteration starts a new one.
    auto doc = parser.iterate(padded);
    std::size_t n = 0;
    for (auto e : doc.get_array()) n += walk(e.value());
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sessions().size()));
}

// One iteration reads all the event lines, so the bytes processed are the sum of their lengths
// times the iterations.
void ours_events(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& line : events()) benchmark::DoNotOptimize(json::parse(line));
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * json_bench::total_bytes(events())));
}

void nlohmann_events(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& line : events())
      benchmark::DoNotOptimize(nlohmann::ordered_json::parse(line));
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * json_bench::total_bytes(events())));
}

void simdjson_events(benchmark::State& state) {
  simdjson::ondemand::parser parser;
  std::vector<simdjson::padded_string> padded;
  // The padded copies of the lines are made outside the timed loop.
  for (const std::string& line : events()) padded.emplace_back(line);
  for (auto _ : state) {
    for (const auto& line : padded) {
      auto doc = parser.iterate(line);
      benchmark::DoNotOptimize(walk_object(doc.get_object().value()));
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * json_bench::total_bytes(events())));
}

BENCHMARK(ours_sessions)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmann_sessions)->Unit(benchmark::kMillisecond);
BENCHMARK(simdjson_sessions)->Unit(benchmark::kMillisecond);
BENCHMARK(ours_events)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmann_events)->Unit(benchmark::kMillisecond);
BENCHMARK(simdjson_events)->Unit(benchmark::kMillisecond);

// The first calls of sessions() and events() happen here, which also keeps generating the inputs
// out of the timings.
void warm_up() {
  benchmark::DoNotOptimize(json::parse(sessions()));
  benchmark::DoNotOptimize(nlohmann::json::parse(sessions()));
  for (const std::string& line : events()) benchmark::DoNotOptimize(json::parse(line));
}

}  // namespace

int main(int argc, char** argv) { return json_bench::run_benchmarks(argc, argv, warm_up); }

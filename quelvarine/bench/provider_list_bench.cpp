// The provider list on the road a worker takes when the model picker opens: GET /provider with
// 50 providers of 40 models each (about 1.4 MB), side by side in one run:
// - the text parsed into a json::Value (the floor every road pays at least once);
// - the text read into the engine's ProviderListResponse;
// - the blocking road of the configured providers: the same providers as a
//   ConfigProvidersResponse, written as a value, numbers normalised, read as
//   blocking::ProviderList;
// - the blocking road of the provider rows: ProviderListResponse, value, normalised, rows;
// - the body fallback: the text read straight into blocking::ProviderList.
// Throughput is in bytes of JSON per second; each case warms up first.
#include <benchmark/benchmark.h>

#include <string>

#include "json/src/json.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/records/provider.h"
#include "quelvarine/src/blocking/records/provider_entry.h"
#include "quelvarine/src/gen/api/provider.h"

namespace {

constexpr int kProviders = 50;
constexpr int kModels = 40;

std::string model_text(int p, int m) {
  const std::string id = "model-" + std::to_string(m);
  return "\"" + id + R"(":{"id":")" + id + R"(","providerID":"provider-)" + std::to_string(p) +
         R"(","api":{"id":")" + id +
         R"(","url":"http://127.0.0.1:9/v1","npm":"@bench/client"},"name":"Model )" +
         std::to_string(m) +
         R"(","family":"bench","capabilities":{"temperature":true,"reasoning":)" +
         (m % 2 ? "true" : "false") +
         R"(,"attachment":true,"toolcall":true,"input":{"text":true,"audio":false,"image":true,"video":false,)"
         R"("pdf":true},"output":{"text":true,"audio":false,"image":false,"video":false,"pdf":false},)"
         R"("interleaved":)" +
         (m % 3 ? std::string("false") : std::string(R"({"field":"reasoning_content"})")) +
         R"(},"cost":{"input":3,"output":15,"cache":{"read":0.3,"write":3.75},"experimentalOver200K":{"input":6,)"
         R"("output":22.5,"cache":{"read":0.6,"write":7.5}}},"limit":{"context":200000,"output":32000},)"
         R"("status":"active","options":{},"headers":{},"release_date":"2026-01-01"})";
}

std::string providers_text() {
  std::string out = "[";
  for (int p = 0; p < kProviders; ++p) {
    if (p) out += ",";
    out += R"({"id":"provider-)" + std::to_string(p) + R"(","name":"Provider )" +
           std::to_string(p) + R"(","source":"env","env":["KEY_)" + std::to_string(p) +
           R"("],"options":{},"models":{)";
    for (int m = 0; m < kModels; ++m) out += (m ? "," : "") + model_text(p, m);
    out += "}}";
  }
  return out + "]";
}

const std::string& provider_answer() {
  static const std::string text =
      R"({"all":)" + providers_text() +
      R"(,"default":{"provider-0":"model-0"},"connected":["provider-0"]})";
  return text;
}

const std::string& config_answer() {
  static const std::string text =
      R"({"providers":)" + providers_text() + R"(,"default":{"provider-0":"model-0"}})";
  return text;
}

template <class Read>
void run(benchmark::State& state, const std::string& text, Read read) {
  for (int i = 0; i < 3; ++i) {
    if (!read(text)) {
      state.SkipWithError("the answer did not read");
      return;
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(read(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

void BM_ParseValue(benchmark::State& state) {
  run(state, provider_answer(), [](const std::string& t) { return json::parse(t).has_value(); });
}

void BM_EngineRecord(benchmark::State& state) {
  run(state, provider_answer(), [](const std::string& t) {
    return quelvarine::records::read_text<quelvarine::ProviderListResponse>(t).has_value();
  });
}

void BM_BlockingProviderList(benchmark::State& state) {
  run(state, config_answer(), [](const std::string& t) {
    auto answer = quelvarine::records::read_text<quelvarine::ConfigProvidersResponse>(t);
    if (!answer) return false;
    auto list = quelvarine::records::read_value<quelvarine::blocking::ProviderList>(
        quelvarine::normalized_value(*answer));
    return list.has_value() && list->providers.size() == kProviders;
  });
}

void BM_BlockingProviderRows(benchmark::State& state) {
  run(state, provider_answer(), [](const std::string& t) {
    auto answer = quelvarine::records::read_text<quelvarine::ProviderListResponse>(t);
    if (!answer) return false;
    return quelvarine::blocking::provider_entries_from_value(quelvarine::normalized_value(*answer))
               .size() == kProviders;
  });
}

void BM_BlockingFallback(benchmark::State& state) {
  run(state, config_answer(), [](const std::string& t) {
    auto list = quelvarine::records::read_text<quelvarine::blocking::ProviderList>(t);
    return list.has_value() && list->providers.size() == kProviders;
  });
}

BENCHMARK(BM_ParseValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockingProviderList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockingProviderRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockingFallback)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

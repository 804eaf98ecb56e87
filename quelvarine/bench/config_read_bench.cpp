// Reading a GET /config body of about 200 KB: into Config in one pass from text, beside parsing
// the same text into a json::Value and into nlohmann::json (parse only: a conversion of its tree
// into Config would only add to it); and writing the read Config back, to the JSON value the
// application receives and to text. Throughput is in bytes of JSON per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/config.h"

namespace quelvarine {
namespace {

// The realistic configuration of the tests, grown to the size of a large one: more configured
// models, commands, MCP servers and agents, each a copy of one the configuration has.
std::string grown_config() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/quelvarine/tests/data/config_full.json");
  std::stringstream text;
  text << in.rdbuf();
  json::Value config = *json::parse(text.str());
  json::Object& root = config.as_object();
  json::Value& models =
      *root.find("provider")->as_object().find("standin")->as_object().find("models");
  const json::Value model = *models.as_object().find("scripted");
  const json::Value command = *root.find("command")->as_object().find("review");
  const json::Value server = *root.find("mcp")->as_object().find("tracker");
  const json::Value agent = *root.find("agent")->as_object().find("plan");
  for (int i = 0; json::write(config).size() < 200 * 1024; ++i) {
    std::string n = std::to_string(i);
    models.as_object().set("scripted-" + n, model);
    root.find("command")->as_object().set("command-" + n, command);
    root.find("mcp")->as_object().set("server-" + n, server);
    root.find("agent")->as_object().set("agent-" + n, agent);
  }
  return json::write(config);
}

const std::string& body() {
  static const std::string b = grown_config();
  return b;
}

void BM_ConfigRecordFromText(benchmark::State& state) {
  for (auto _ : state) {
    auto config = read_config_from_text(body());
    if (!config) state.SkipWithError(config.error().to_string().c_str());
    benchmark::DoNotOptimize(config);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
  state.counters["body_kb"] = static_cast<double>(body().size()) / 1024;
}

void BM_JsonValueParse(benchmark::State& state) {
  for (auto _ : state) {
    auto value = json::parse(body());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}

void BM_NlohmannParse(benchmark::State& state) {
  for (auto _ : state) {
    auto value = nlohmann::json::parse(body());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}

const Config& read_body() {
  static const Config config = *read_config_from_text(body());
  return config;
}

void BM_ConfigRecordToValue(benchmark::State& state) {
  const Config& config = read_body();
  for (auto _ : state) {
    auto value = write_config_to_value(config);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}

void BM_ConfigRecordToText(benchmark::State& state) {
  const Config& config = read_body();
  for (auto _ : state) {
    std::string text = records::write_text(config);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}

BENCHMARK(BM_ConfigRecordFromText);
BENCHMARK(BM_ConfigRecordToValue);
BENCHMARK(BM_ConfigRecordToText);
BENCHMARK(BM_JsonValueParse);
BENCHMARK(BM_NlohmannParse);

}  // namespace
}  // namespace quelvarine

BENCHMARK_MAIN();

// Events per second through the event decoder: 100,000 data texts as the engine sends them,
// mostly text deltas with session, message, todo and permission events, heartbeats and events
// the application does not know mixed in, read from text to typed events.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

#include "json/bench/bench_main.h"
#include "quelvarine/src/events/decode_event.h"

namespace {

// Number of texts in one pass. It is a multiple of 20, so the mix built below comes out whole:
// 5,000 full rounds.
constexpr int kEvents = 100'000;

// Wraps an event the way the engine does, under a directory. The payload must already be JSON
// text, because it is inserted without quoting or escaping.
std::string envelope(const std::string& payload) {
  return R"({"directory":"/home/dev/project","payload":)" + payload + "}";
}

// Builds the texts on the first call and hands out the same vector afterwards, so later passes pay
// nothing for formatting.
const std::vector<std::string>& event_lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    out.reserve(kEvents);
    const std::string session = "ses_1a29a569f30000T13klv8k5s";
    // Each turn adds exactly one text, so i is also the index of the text it makes.
    for (int i = 0; out.size() < kEvents; ++i) {
      // Of each 20 texts, remainders 0 to 5 give one special kind each and 6 to 19 give a text
      // delta: 14 in 20, or 70,000 of the 100,000.
      switch (i % 20) {
        case 0:
          // Doubled braces in these raw strings are fmt escapes for single ones; only a bare {}
          // takes an argument.
          out.push_back(envelope(fmt::format(
              R"({{"type":"session.status","properties":{{"sessionID":"{}","status":{{"type":"busy"}}}}}})",
              session)));
          break;
        case 1:
          out.push_back(envelope(fmt::format(
              R"({{"type":"message.updated","properties":{{"info":{{"id":"msg_{}","sessionID":"{}","role":"assistant",)"
              R"("time":{{"created":1797885697852}},"parentID":"msg_0","modelID":"m","providerID":"p","mode":"build",)"
              R"("agent":"build","path":{{"cwd":"/home/dev/project","root":"/home/dev/project"}},"cost":0,)"
              R"("tokens":{{"input":10,"output":20,"reasoning":0,"cache":{{"read":0,"write":0}}}}}}}}}})",
              i, session)));
          break;
        case 2:
          out.push_back(envelope(fmt::format(
              R"({{"type":"todo.updated","properties":{{"sessionID":"{}","todos":[{{"content":"Read the code","status":"completed",)"
              R"("priority":"high","id":"1"}},{{"content":"Write the test","status":"in_progress","priority":"medium","id":"2"}}]}}}})",
              session)));
          break;
        // Sent without the envelope, so the decoder also meets a bare event. No fmt call here,
        // hence the single braces.
        case 3: out.push_back(R"({"type":"server.heartbeat","properties":{}})"); break;
        case 4:
          out.push_back(envelope(
              R"({"type":"agent.thread.created","properties":{"id":"t","nickname":"n"}})"));
          break;
        case 5:
          out.push_back(envelope(fmt::format(
              R"({{"type":"permission.asked","properties":{{"id":"per_{}","sessionID":"{}","permission":"bash",)"
              R"("patterns":["ls -la"],"metadata":{{"command":"ls -la"}},"always":["ls *"]}}}})",
              i, session)));
          break;
        default:
          out.push_back(envelope(fmt::format(
              R"({{"type":"message.part.updated","properties":{{"part":{{"type":"text","id":"prt_1a29a569f3c000TwzsCwubv6",)"
              R"("sessionID":"{}","messageID":"msg_1a29a569f3b0000WNbP0RLtX","text":"tick {} ",)"
              R"("time":{{"start":1797885697852}}}},"delta":"tick {} "}}}})",
              session, i, i)));
      }
    }
    return out;
  }();
  return lines;
}

void BM_DecodeEvents(benchmark::State& state) {
  // Fetched before the timed loop, which keeps the building of the texts out of the measurement.
  const auto& lines = event_lines();
  std::size_t typed = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      auto r = quelvarine::decode_event(line);
      if (!r) state.SkipWithError("an event did not decode");
      // A decode can succeed and still hold no event, so the result and its content are both
      // tested before the variant is read.
      if (r && *r && !std::holds_alternative<quelvarine::Event::Unknown>((*r)->event)) ++typed;
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
  // kIsRate makes the library divide the total by elapsed time: 10 passes in 2 seconds show as
  // 500,000.
  state.counters["events_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kEvents, benchmark::Counter::kIsRate);
  // Share of decoded texts that became a known type; if one kind in 20 were Unknown, this would
  // read 0.95.
  state.counters["typed_share"] =
      static_cast<double>(typed) / (static_cast<double>(state.iterations()) * kEvents);
}
BENCHMARK(BM_DecodeEvents)->Unit(benchmark::kMillisecond);

// Decodes each text once without counting it, and builds the shared texts if no call has done so
// yet.
void warm_up() {
  for (const std::string& line : event_lines())
    benchmark::DoNotOptimize(quelvarine::decode_event(line));
}

}  // namespace

int main(int argc, char** argv) { return json_bench::run_benchmarks(argc, argv, warm_up); }

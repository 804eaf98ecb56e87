// bench main: its own
// The model's speed: recorded events through decode, event JSON and the model's handlers beside
// decode alone; the snapshot of a model holding a 10,000-part session, with the process's peak
// resident memory; and a 1,000-message transcript read from the store into rows.
#include "api/src/store/stored_messages.h"
#include "app/src/core/engine_events.h"
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "app/src/model/state_snapshot.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/values/value_writer.h"
#include "app/src/wiring/wire_application.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/src/events/decode_event.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

namespace {

// Both the length of the recorded list and the item count reported per iteration, so the
// events-per-second figures hold only while `recorded_events` returns exactly this many.
constexpr int kEvents = 100000;
// Enters only the bound of the part loop in `recorded_events`: 17 * 20 / 3 is 113 in integer
// division, so a full message has 113 part events beside its three other events.
constexpr int kMessagesPerTurn = 20;

// Doubled braces are fmt's escape for literal ones. For example, (7, 2, 45) gives part
// prt_000007_02 of msg_000007 with a text of 45 % 40 = 5 characters and the delta "tok45 ". The
// message id must be padded as in `message_event`, or the parts would name a message that was
// never announced.
std::string part_event(int message, int part, int tick) {
  return fmt::format(
      R"({{"directory":"/p","payload":{{"type":"message.part.updated","properties":{{"part":{{"id":"prt_{:06d}_{:02d}","sessionID":"ses_1","messageID":"msg_{:06d}","type":"text","text":"{}"}},"delta":"tok{} "}}}}}})",
      message, part, message, std::string(static_cast<std::size_t>(tick % 40), 'x'), tick);
}

std::string message_event(int message) {
  return fmt::format(
      R"({{"directory":"/p","payload":{{"type":"message.updated","properties":{{"info":{{"id":"msg_{:06d}","sessionID":"ses_1","role":"assistant","time":{{"created":{}}},"parentID":"msg_0","modelID":"m","providerID":"p","mode":"build","agent":"build","path":{{"cwd":"/p","root":"/p"}},"cost":0.01,"tokens":{{"input":100,"output":20,"reasoning":0,"cache":{{"read":0,"write":0}}}}}}}}}}}})",
      message, 1700000000000 + message);
}

std::string status_event(bool busy) {
  return fmt::format(
      R"({{"directory":"/p","payload":{{"type":"session.status","properties":{{"sessionID":"ses_1","status":{{"type":"{}"}}}}}}}})",
      busy ? "busy" : "idle");
}

// 100,000 event data texts, 85% of them part deltas, the rest message records and status.
const std::vector<std::string>& recorded_events() {
  // Built on the first call and kept, so both event benchmarks replay the same texts. They call
  // this before their timing loops, which keeps the building out of the measurement.
  static const std::vector<std::string> events = [] {
    std::vector<std::string> out;
    out.reserve(kEvents);
    int message = 0;
    // Each round is one message in order: busy, the message record, its parts, idle. A full round
    // is 116 events, so 862 rounds give 99,992 and the next one is cut short after six parts.
    while (static_cast<int>(out.size()) < kEvents) {
      ++message;
      out.push_back(status_event(true));
      out.push_back(message_event(message));
      // The size is checked here too, so the last message stops at the limit. `i % 4` cycles
      // through four part ids, so parts are updated again and again rather than only created.
      for (int i = 0; i < 17 * kMessagesPerTurn / 3 && static_cast<int>(out.size()) < kEvents; ++i)
        out.push_back(part_event(message, i % 4, i));
      out.push_back(status_event(false));
    }
    // The closing idle event is pushed without a size check and can bring the list to 100,001;
    // this drops the surplus. It never pads with empty texts, as the loop ends only at kEvents or
    // more.
    out.resize(kEvents);
    return out;
  }();
  return events;
}

void BM_DecodeOnly(benchmark::State& state) {
  const auto& events = recorded_events();
  for (auto _ : state)
    for (const auto& e : events) benchmark::DoNotOptimize(quelvarine::decode_event(e));
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

void BM_DecodeEventJsonAndModel(benchmark::State& state) {
  const auto& events = recorded_events();
  for (auto _ : state) {
    // A new model for every iteration, built off the clock: the handlers change it, and a reused
    // one would start with the previous replay's state. Its session id is the one the events
    // carry.
    state.PauseTiming();
    app::AppModel model = app::build_model({});
    model.active_session_id = "ses_1";
    model.sessions.push_back(app::SessionEntry{.id = "ses_1", .title = "Bench", .directory = "/p"});
    state.ResumeTiming();
    for (const auto& text : events) {
      auto decoded = quelvarine::decode_event(text);
      // Two separate cases are skipped: a decode that failed, and one that succeeded without
      // yielding an event. Skipped texts still count as processed items below.
      if (!decoded || !*decoded) continue;
      auto event = app::event_json((*decoded)->event);
      if (!event) continue;
      // The notification is decided after the part update and before the handlers run, so it sees
      // the model between the two; reordering these calls changes what is measured.
      model.apply_active_part_update(*event);
      benchmark::DoNotOptimize(model.decide_event_notification(*event, 0));
      app::apply_model_event_handlers(model, *event);
    }
    benchmark::DoNotOptimize(model.transcript.size());
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_DecodeEventJsonAndModel)->Unit(benchmark::kMillisecond);

// Even numbers are user messages with text parts only; odd ones are assistant messages where every
// part with p % 3 == 1 is a tool call. With ten parts, those are parts 1, 4 and 7.
json::Value message_json(int m, int parts_per_message) {
  json::Value info =
      json::parse(
          fmt::format(
              R"({{"id":"msg_{:06d}","sessionID":"ses_1","role":"{}","time":{{"created":{}}},"cost":0.01,"tokens":{{"input":10}}}})",
              m, m % 2 ? "assistant" : "user", 1700000000000 + m))
          .value();
  json::Array parts;
  for (int p = 0; p < parts_per_message; ++p) {
    const bool tool = m % 2 && p % 3 == 1;
    parts.push_back(
        json::parse(
            tool
                ? fmt::format(
                      R"({{"id":"prt_{:06d}_{:03d}","messageID":"msg_{:06d}","type":"tool","tool":"bash","state":{{"status":"completed","title":"ls","input":{{"command":"ls"}},"output":"{}"}}}})",
                      m, p, m, std::string(200, 'o'))
                : fmt::format(
                      R"({{"id":"prt_{:06d}_{:03d}","messageID":"msg_{:06d}","type":"text","text":"{}"}})",
                      m, p, m, std::string(300, 't')))
            .value());
  }
  json::Value message = json::Value::object();
  message.set("info", std::move(info));
  message.set("parts", json::Value(std::move(parts)));
  return message;
}

json::Value session_messages(int messages, int parts_per_message) {
  json::Array list;
  for (int m = 0; m < messages; ++m) list.push_back(message_json(m, parts_per_message));
  return json::Value(std::move(list));
}

// Linux gives ru_maxrss in KiB, so 204,800 becomes 200. It is the high-water mark of the whole
// process and never falls, so benchmarks run earlier in the same process count towards it.
double peak_resident_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_SnapshotOfATenThousandPartSession(benchmark::State& state) {
  app::AppModel model = app::build_model({});
  model.active_session_id = "ses_1";
  // 1,000 messages of ten parts, applied once before the loop, so only the serializing is timed.
  model.apply_transcript(session_messages(1000, 10));
  for (auto _ : state) benchmark::DoNotOptimize(app::serialize_state_snapshot(model));
  state.counters["peak_rss_mb"] = peak_resident_mb();
}
BENCHMARK(BM_SnapshotOfATenThousandPartSession)->Unit(benchmark::kMillisecond);

// A store of one session with 1,000 messages and 10,000 parts, written once.
const std::filesystem::path& bench_store() {
  // The process id keeps concurrent runs apart. `main` builds the same path again to delete it, so
  // the two must change together.
  static const std::filesystem::path store = [] {
    const auto root =
        std::filesystem::temp_directory_path() / fmt::format("qv-model-bench-{}", getpid());
    const json::Value messages = session_messages(1000, 10);
    for (const auto& message : messages.as_array()) {
      const std::string id = message.find("info")->find("id")->as_string();
      // Records go to message/ses_1/<message id>.json and parts to part/<message id>/<part
      // id>.json. Creating a directory that already exists is no error, so repeating this per
      // message is harmless.
      std::filesystem::create_directories(root / "message" / "ses_1");
      std::ofstream(root / "message" / "ses_1" / (id + ".json"))
          << json::write(*message.find("info"));
      std::filesystem::create_directories(root / "part" / id);
      for (const auto& part : message.find("parts")->as_array())
        std::ofstream(root / "part" / id / (part.find("id")->as_string() + ".json"))
            << json::write(part);
    }
    return root;
  }();
  return store;
}

void BM_TranscriptLoadFromTheStoreIntoRows(benchmark::State& state) {
  // Fetched before the loop, so writing the files is not timed. Inside it everything is: reading,
  // building the model, applying the transcript and making the rows.
  const auto& store = bench_store();
  for (auto _ : state) {
    auto stored = api::read_stored_session_messages(store, "ses_1", std::nullopt);
    // Moves the messages out instead of copying them; `stored` is read afresh in each iteration,
    // so nothing uses the emptied values.
    json::Array list(std::make_move_iterator(stored->messages.begin()),
                     std::make_move_iterator(stored->messages.end()));
    app::AppModel model = app::build_model({});
    model.active_session_id = "ses_1";
    model.apply_transcript(json::Value(std::move(list)));
    benchmark::DoNotOptimize(app::build_transcript_rows(model.transcript, false));
  }
  // Items here are messages, not the 10,000 parts.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TranscriptLoadFromTheStoreIntoRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  app::wire_application();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // With an error code, remove_all reports failure without throwing. The folder exists only if the
  // store benchmark ran; when a filter left it out, there is simply nothing to remove.
  std::error_code ec;
  std::filesystem::remove_all(
      std::filesystem::temp_directory_path() / fmt::format("qv-model-bench-{}", getpid()), ec);
  return 0;
}

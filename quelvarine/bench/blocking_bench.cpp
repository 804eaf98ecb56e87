// The blocking client on the road a worker takes most: reading a session's messages back.
// - 1,000 sequential GET /session/{id}/message calls against the stand-in engine on loopback
//   (median per call).
// - A message list answer of about 3.9 MB (10,002 parts, the stand-in's own messages repeated)
//   into transcript records, side by side: our one-pass read from the text; nlohmann::json parse,
//   then the same conversion; and the road through the engine's records and a normalised JSON
//   value; then with each message's record as well, in one pass and an element at a time.
//   Throughput is in bytes of JSON per second; each case warms up first, so no case pays for the
//   allocator state the one before it left.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "json/src/writer.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/blocking/transcript/transcript.h"
#include "quelvarine/src/blocking/transcript/transcript_text.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/server/start_server.h"

namespace {

using quelvarine::TranscriptMessage;
using quelvarine::TranscriptPart;

struct Standin {
  std::filesystem::path home = std::filesystem::temp_directory_path() / "qv-blocking-bench-home";
  std::optional<quelvarine::EngineServer> server;
  std::optional<quelvarine::BlockingClient> client;
  std::string session;
  std::string error;

  Standin() {
    // Clears what a run that ended before its destructor may have left, so the session starts from
    // an empty home.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "project");
    quelvarine::ServerOptions options;
    options.bin = std::filesystem::path(QV_BUILD_DIR) / "bin" / "quelvarine";
    options.env.emplace_back("QUELVARINE_HOME", (home / "home").string());
    options.env.emplace_back("QUELVARINE_STANDIN_PACE_PERCENT", "10");
    auto started = quelvarine::start_server(options);
    if (!started) {
      error = started.error().to_string();
      return;
    }
    server.emplace(std::move(*started));
    client.emplace(
        quelvarine::BlockingClient(quelvarine::new_engine_client(server->url(), server->token()))
            .with_directory((home / "project").string()));
    auto created = client->blocking_create_session(std::string("bench"));
    if (!created) {
      error = created.error().full_text();
      return;
    }
    session = created->id;
    // Success here does not mean that the answer exists yet; the loop below polls for it.
    if (auto sent = client->blocking_prompt_async(session, "hello", {}, {}, {}); !sent)
      error = sent.error().full_text();
    // Wait (at most 10 s) for the finished answer, so each call reads a user and an assistant
    // message.
    for (int i = 0; i < 500 && error.empty(); ++i) {
      auto read = client->blocking_session_messages(session);
      // Index 0 is the user's message and index 1 the assistant's, and a completed time on the
      // latter marks the answer as finished. A failed read is not an error here, it just costs one
      // of the 500 tries of 20 ms.
      if (read && read->pointer("/1/info/time/completed")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // An error from the prompt call also skips the loop and arrives here, and must not be
    // overwritten.
    if (error.empty()) error = "the stand-in engine did not answer the prompt";
  }
  ~Standin() {
    // Members are destroyed only after this body, so without the reset the folder would be removed
    // while the server value still lived.
    server.reset();
    std::filesystem::remove_all(home);
  }
};

void BM_StandinSessionMessages(benchmark::State& state) {
  Standin standin;
  if (!standin.error.empty()) {
    state.SkipWithError(standin.error.c_str());
    return;
  }
  std::vector<double> micros;
  // Matches the fixed iteration count given where the benchmark is registered, so the vector does
  // not grow during the run.
  micros.reserve(1000);
  for (auto _ : state) {
    // The clock is read right around the call, which keeps the bookkeeping below out of the
    // median.
    const auto start = std::chrono::steady_clock::now();
    auto read = standin.client->blocking_session_messages(standin.session);
    const auto end = std::chrono::steady_clock::now();
    if (!read) state.SkipWithError("request failed");
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  // With 1,000 sorted values this takes index 500, the upper of the two in the middle.
  if (!micros.empty()) state.counters["median_us"] = micros[micros.size() / 2];
}

// A lower bound for the list, which is built from whole messages: the total may pass it by less
// than the parts of the last message added.
constexpr std::size_t kParts = 10002;

// The answer text shared by the large cases. parts counts what the text holds, including parts
// that a conversion leaves out, and body is of use only when error is empty.
struct LargeList {
  std::string body;
  std::size_t parts = 0;
  std::string error;
};

// The stand-in's messages repeated until they hold kParts parts: about 3.9 MB.
const LargeList& large_list() {
  // Built once, on first use, so every large case reads the same bytes. A failure is kept as well:
  // later cases report the same error without starting the engine again.
  static const LargeList list = [] {
    LargeList out;
    Standin standin;
    if (!standin.error.empty()) {
      out.error = standin.error;
      return out;
    }
    const json::Value sample = *standin.client->blocking_session_messages(standin.session);
    // Each message is written out once, and the loop below then only appends finished strings.
    std::vector<std::string> texts;
    std::vector<std::size_t> counts;
    for (const auto& m : sample.as_array()) {
      texts.push_back(json::write(m));
      counts.push_back(m.find("parts")->as_array().size());
    }
    out.body = "[";
    // Goes round the sample in order: with two messages, i = 0, 1, 2, 3 takes texts 0, 1, 0, 1.
    // Only the counts end the loop, so the sample must hold at least one message with a part.
    for (std::size_t i = 0; out.parts < kParts; ++i) {
      // A size above 1 means that something already follows the opening bracket, so every message
      // but the first gets a comma before it.
      if (out.body.size() > 1) out.body += ',';
      out.body += texts[i % texts.size()];
      out.parts += counts[i % texts.size()];
    }
    out.body += ']';
    return out;
  }();
  return list;
}

// ---- nlohmann: parse, then the same conversion into transcript records ----

using NJ = nlohmann::ordered_json;

// Copies a parsed tree into the project's own value type, calling itself for arrays and objects.
json::Value to_value(const NJ& j) {
  switch (j.type()) {
    case NJ::value_t::boolean: return json::Value(j.get<bool>());
    // The parser stores non-negative integers as unsigned and negative ones as signed, so both
    // kinds need a case.
    case NJ::value_t::number_unsigned: return json::Value(j.get<std::uint64_t>());
    case NJ::value_t::number_integer: return json::Value(j.get<std::int64_t>());
    case NJ::value_t::number_float: {
      // Whole numbers made integers, as the engine's records hand them on.
      const double d = j.get<double>();
      // Up to 2^53 a double holds every whole number exactly; beyond that it skips some, so larger
      // values stay floating. 1500.0 becomes an unsigned 1500, -2.0 a signed -2, and 0.5 is left
      // as it is. The finite check comes first because infinity also equals its own truncation.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0)
        return d >= 0 ? json::Value(static_cast<std::uint64_t>(d))
                      : json::Value(static_cast<std::int64_t>(d));
      return json::Value(d);
    }
    case NJ::value_t::string: return json::Value(j.get_ref<const std::string&>());
    case NJ::value_t::array: {
      json::Array a;
      a.reserve(j.size());
      for (const auto& e : j) a.push_back(to_value(e));
      return json::Value(std::move(a));
    }
    case NJ::value_t::object: {
      json::Object o;
      for (const auto& [k, v] : j.items()) o.set(k, to_value(v));
      return json::Value(std::move(o));
    }
    // JSON null ends here and becomes a default value.
    default: return json::Value();
  }
}

// Gives null both for a missing key and for a value that is not an object, so lookups can be
// chained without checks. The pointer leads into j and is good only while j lives unchanged.
const NJ* nl_find(const NJ& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}
const NJ* nl_at(const NJ& j, const char* a, const char* b) {
  const NJ* x = nl_find(j, a);
  return x ? nl_find(*x, b) : nullptr;
}
// A missing field and one of another type both become the empty string.
std::string nl_string(const NJ* j) {
  return j && j->is_string() ? j->get<std::string>() : std::string();
}
// Keeps a missing number apart from zero, which matters for the optional start and end times.
std::optional<double> nl_number(const NJ* j) {
  return j && j->is_number() ? std::optional<double>(j->get<double>()) : std::nullopt;
}

// Converts one part, or returns nothing for a part that the transcript does not show. Parts
// without a string type and synthetic parts are dropped before the type is looked at.
std::optional<TranscriptPart> nl_part(const NJ& p) {
  const NJ* type = nl_find(p, "type");
  if (!type || !type->is_string()) return std::nullopt;
  // Only a real boolean true hides the part; a "synthetic" of 1 or "true" does not.
  if (const NJ* s = nl_find(p, "synthetic"); s && s->is_boolean() && s->get<bool>())
    return std::nullopt;
  const std::string& t = type->get_ref<const std::string&>();
  if (t == "text") return quelvarine::transcript::TextPart{nl_string(nl_find(p, "text"))};
  if (t == "reasoning")
    return quelvarine::transcript::ReasoningPart{nl_string(nl_find(p, "text")),
                                                 nl_number(nl_at(p, "time", "start")),
                                                 nl_number(nl_at(p, "time", "end"))};
  if (t == "tool") {
    quelvarine::transcript::ToolPart tool;
    const NJ* state = nl_find(p, "state");
    tool.tool = nl_string(nl_find(p, "tool"));
    // Without a state the part keeps just its tool name and the record's defaults.
    if (state) {
      tool.start = nl_number(nl_at(*state, "time", "start"));
      tool.status = nl_string(nl_find(*state, "status"));
      tool.title = nl_string(nl_find(*state, "title"));
      const NJ* output = nl_find(*state, "output");
      // The error text stands in only when output is missing or not a string; an empty output
      // string still wins.
      tool.output = nl_string(output && output->is_string() ? output : nl_find(*state, "error"));
      if (const NJ* list = nl_find(*state, "attachments"); list && list->is_array())
        for (const auto& a : *list)
          if (auto picture = quelvarine::decode_data_url_image(nl_string(nl_find(a, "mime")),
                                                               nl_string(nl_find(a, "url"))))
            tool.attachments.push_back(std::move(picture));
      // Both trees are copied into json::Value, so their conversion is part of the time measured
      // for this case.
      if (const NJ* input = nl_find(*state, "input")) tool.input = to_value(*input);
      if (const NJ* metadata = nl_find(*state, "metadata")) tool.metadata = to_value(*metadata);
    }
    return tool;
  }
  if (t == "file") {
    // The picture starts as null and is decoded afterwards from the mime and url the record
    // already holds.
    quelvarine::transcript::FilePart file{nullptr, nl_string(nl_find(p, "mime")),
                                          nl_string(nl_find(p, "filename")),
                                          nl_string(nl_find(p, "url"))};
    file.picture = quelvarine::decode_data_url_image(file.mime, file.url);
    return file;
  }
  // Step marks are not shown, which is one reason why shown_parts can be lower than answer_parts.
  if (t == "step-start" || t == "step-finish") return std::nullopt;
  // An unknown type is kept by its name, not dropped.
  return quelvarine::transcript::OtherPart{t};
}

std::vector<TranscriptMessage> nl_transcript(const NJ& list) {
  std::vector<TranscriptMessage> out;
  if (!list.is_array()) return out;
  out.reserve(list.size());
  for (const auto& element : list) {
    const NJ* info = nl_find(element, "info");
    // An element without "info" is taken to be the message record itself.
    if (!info) info = &element;
    TranscriptMessage& m = out.emplace_back();
    m.id = nl_string(nl_find(*info, "id"));
    m.role = nl_string(nl_find(*info, "role"));
    m.time = nl_number(nl_at(*info, "time", "created")).value_or(0);
    const NJ* parts = nl_find(element, "parts");
    // The message was already added, so one without a parts array stays in the result with its id,
    // role and time.
    if (!parts || !parts->is_array()) continue;
    for (const auto& p : *parts)
      if (auto made = nl_part(p)) {
        // Ids and parts are pushed together and only for parts that are shown, so index i means
        // the same part in both vectors.
        m.part_ids.push_back(nl_string(nl_find(p, "id")));
        m.parts.push_back(std::move(*made));
      }
  }
  return out;
}

// Runs `read` over the large list, counting bytes and parts.
template <class Read>
void read_large_list(benchmark::State& state, Read read) {
  // Fetched before the timed loop, so starting the engine and building the text are not measured.
  const LargeList& list = large_list();
  if (!list.error.empty()) {
    state.SkipWithError(list.error.c_str());
    return;
  }
  std::size_t parts = 0;
  for (auto _ : state) {
    std::vector<TranscriptMessage> messages = read(list.body);
    // Reset on every pass, so the counter ends as the count of one pass and not the sum of all.
    parts = 0;
    for (const auto& m : messages) parts += m.parts.size();
    benchmark::DoNotOptimize(messages);
  }
  // Each iteration reads the whole body once, so the bytes are iterations times its size; the
  // library divides them by the time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.body.size()));
  state.counters["answer_bytes"] = static_cast<double>(list.body.size());
  state.counters["answer_parts"] = static_cast<double>(list.parts);
  state.counters["shown_parts"] = static_cast<double>(parts);
}

void BM_TranscriptFromText(benchmark::State& state) {
  read_large_list(state, [](const std::string& body) {
    // Without the move, returning a member reached through the result would copy the whole message
    // vector and add that to the time.
    return std::move(quelvarine::read_transcript_messages_text(body)->messages);
  });
}

void BM_TranscriptNlohmannParseThenConvert(benchmark::State& state) {
  // The parsed tree is a temporary, so freeing it is part of each iteration too.
  read_large_list(state, [](const std::string& body) { return nl_transcript(NJ::parse(body)); });
}

void BM_TranscriptThroughRecordsAndValue(benchmark::State& state) {
  read_large_list(state, [](const std::string& body) {
    auto records = quelvarine::records::read_text<std::vector<quelvarine::MessageWithParts>>(body);
    json::Value value = quelvarine::normalized_value(*records);
    std::vector<TranscriptMessage> messages;
    // Appends to the vector it is given, hence the empty one made fresh on each pass.
    quelvarine::append_transcript_messages(value.as_array(), messages);
    return messages;
  });
}

// Transcript records and each message's record (its "info"), as the transcript worker takes them:
// in one pass from the text, and an element at a time through its engine record and normalised
// JSON value.
void BM_TranscriptAndInfosFromText(benchmark::State& state) {
  read_large_list(state, [](const std::string& body) {
    auto read = quelvarine::read_transcript_messages_text(body, quelvarine::MessageInfos::read);
    // The infos are not returned, so this keeps the compiler from treating them as unused.
    benchmark::DoNotOptimize(read->infos);
    return std::move(read->messages);
  });
}

void BM_TranscriptAndInfosThroughRecordsAndValues(benchmark::State& state) {
  read_large_list(state, [](const std::string& body) {
    auto records = quelvarine::records::read_text<std::vector<quelvarine::MessageWithParts>>(body);
    std::vector<TranscriptMessage> messages;
    std::vector<quelvarine::blocking::MessageInfo> infos;
    for (auto& record : *records) {
      json::Value element = quelvarine::records::write_value(record);
      // Runs before both uses of the element, so the info record and the transcript message see
      // the same normalised numbers.
      quelvarine::normalize_json_numbers(element);
      const json::Value* info = element.find("info");
      // Must come before the element is moved into the array below, since info points into it.
      if (auto read = quelvarine::records::read_value<quelvarine::blocking::MessageInfo>(
              info ? *info : element))
        infos.push_back(std::move(*read));
      // The append takes an array, so each element is wrapped in one of its own; messages grows by
      // it across the loop.
      json::Array one;
      one.push_back(std::move(element));
      quelvarine::append_transcript_messages(one, messages);
    }
    benchmark::DoNotOptimize(infos);
    return messages;
  });
}

// The normalised JSON value that blocking_session_messages hands on, in its steps: the engine's
// records read from the text, written as a value, and normalised.
void BM_ValueThroughRecords(benchmark::State& state) {
  // Has its own loop because it produces a value instead of messages and splits the time into
  // steps.
  const LargeList& list = large_list();
  if (!list.error.empty()) {
    state.SkipWithError(list.error.c_str());
    return;
  }
  double read_s = 0, write_s = 0, normalize_s = 0;
  for (auto _ : state) {
    // Four clock readings bound three steps that follow each other directly. Freeing the records
    // and the value happens after t3, so it counts in the benchmark's time but in none of the
    // shares.
    const auto t0 = std::chrono::steady_clock::now();
    auto records =
        quelvarine::records::read_text<std::vector<quelvarine::MessageWithParts>>(list.body);
    const auto t1 = std::chrono::steady_clock::now();
    json::Value value = quelvarine::records::write_value(*records);
    const auto t2 = std::chrono::steady_clock::now();
    quelvarine::normalize_json_numbers(value);
    const auto t3 = std::chrono::steady_clock::now();
    read_s += std::chrono::duration<double>(t1 - t0).count();
    write_s += std::chrono::duration<double>(t2 - t1).count();
    normalize_s += std::chrono::duration<double>(t3 - t2).count();
    benchmark::DoNotOptimize(value);
  }
  const double total = read_s + write_s + normalize_s;
  // The shares are of the summed steps and add up to 1: sums of 2 s, 1 s and 1 s give 0.5, 0.25
  // and 0.25.
  state.counters["read_share"] = read_s / total;
  state.counters["write_share"] = write_s / total;
  state.counters["normalize_share"] = normalize_s / total;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.body.size()));
}

}  // namespace

// The count is fixed here, while the cases below let the library choose how many iterations they
// need.
BENCHMARK(BM_StandinSessionMessages)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranscriptFromText)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranscriptNlohmannParseThenConvert)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranscriptThroughRecordsAndValue)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueThroughRecords)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranscriptAndInfosFromText)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranscriptAndInfosThroughRecordsAndValues)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond);
// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();

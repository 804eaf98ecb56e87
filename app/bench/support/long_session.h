#pragma once
// Long sessions in the stand-in's store, made from real scripted turns: the stand-in plays a few
// turns in a session of its own, then their stored messages and parts are written again and
// again under fresh ids into new sessions, as many times as a case asks for. The stand-in reads
// its sessions when it starts, so the copies are written while it is stopped.
#include "app/bench/support/bench_standin.h"
#include "json/src/json.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace appbench {

namespace fs = std::filesystem;

inline std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

inline std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

inline std::vector<fs::path> sorted_files(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

// One stored message of the recorded turns: its id, its record and its parts' ids and records.
struct StoredMessage {
  std::string id;
  std::string record;
  std::vector<std::pair<std::string, std::string>> parts;
};

struct RecordedTurns {
  std::string session_id;
  std::string session_record;
  std::vector<StoredMessage> messages;
  std::vector<std::string> events;  // the stream's event data texts, in order
  std::size_t parts() const {
    std::size_t n = 0;
    for (const auto& m : messages) n += m.parts.size();
    return n;
  }
};

// Plays `prompts` in a new session of the running stand-in at `url` and waits until each turn
// ended; then reads what the store and the event log kept of them.
inline RecordedTurns record_turns(const std::string& url, const std::string& token,
                                  const fs::path& project, const fs::path& data_home,
                                  const std::vector<std::string>& prompts) {
  RecordedTurns out;
  out.session_id = qvtest::create_session(url, token, project.string());
  for (const auto& prompt : prompts)
    qvtest::send_prompt(url, token, project.string(), out.session_id, prompt);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::string idle =
      fmt::format(R"("type":"session.idle","properties":{{"sessionID":"{}")", out.session_id);
  while (count_of(read_text(data_home / "event-log.jsonl"), idle) < prompts.size() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const fs::path store = data_home / "storage";
  out.session_record = read_text(store / "session" / (out.session_id + ".json"));
  for (const auto& file : sorted_files(store / "message" / out.session_id)) {
    StoredMessage m{file.stem().string(), read_text(file), {}};
    for (const auto& part : sorted_files(store / "part" / m.id))
      m.parts.emplace_back(part.stem().string(), read_text(part));
    out.messages.push_back(std::move(m));
  }
  std::istringstream log(read_text(data_home / "event-log.jsonl"));
  for (std::string line; std::getline(log, line);) {
    if (line.find(out.session_id) == std::string::npos) continue;
    auto parsed = json::parse(line);
    if (!parsed) continue;
    if (const json::Value* data = parsed->find("data")) out.events.push_back(json::write(*data));
  }
  return out;
}

// The real turns the transcript benchmarks are made of: a look around the project, then a turn of
// tool steps and a todo list, played in a new session of `standin`.
inline RecordedTurns record_bench_turns(const BenchStandin& standin) {
  return record_turns(standin.engine->url(), standin.engine->token(), standin.project,
                      standin.store().parent_path(),
                      {"Look around the project and tell me what it holds.", "tools todo"});
}

// Writes a session `id` titled `title` into `store`: the recorded messages again and again under
// fresh ids, until it holds `messages` messages or `parts` parts (whichever is reached first; 0
// for no limit of that kind, both 0 for no messages). The copies sort before any id the stand-in
// makes later.
inline void write_long_session(const fs::path& store, const RecordedTurns& turns,
                               const std::string& id, const std::string& title,
                               std::size_t messages, std::size_t parts) {
  std::string session = turns.session_record;
  replace_all(session, turns.session_id, id);
  if (auto parsed = json::parse(session)) {
    parsed->set("title", title);
    session = json::write(*parsed);
  }
  write_text(store / "session" / (id + ".json"), session);
  static std::uint64_t serial = 0x1000000000000;
  std::size_t made_messages = 0;
  std::size_t made_parts = 0;
  // Both limits 0: a session without messages.
  auto done = [&] {
    return (!messages && !parts) || (messages && made_messages >= messages) ||
           (parts && made_parts >= parts);
  };
  while (!done() && !turns.messages.empty()) {
    // One round of the recorded turns, each id renamed the same way in every file.
    std::vector<std::pair<std::string, std::string>> renames{{turns.session_id, id}};
    for (const auto& m : turns.messages) {
      renames.emplace_back(m.id, fmt::format("msg_{:014x}benchcopy0", ++serial));
      for (const auto& p : m.parts)
        renames.emplace_back(p.first, fmt::format("prt_{:014x}benchcopy0", ++serial));
    }
    auto renamed = [&](std::string text) {
      for (const auto& [from, to] : renames) replace_all(text, from, to);
      return text;
    };
    std::size_t r = 1;
    for (const auto& m : turns.messages) {
      if (done()) break;
      const std::string& message_id = renames[r++].second;
      write_text(store / "message" / id / (message_id + ".json"), renamed(m.record));
      for (const auto& p : m.parts) {
        write_text(store / "part" / message_id / (renames[r++].second + ".json"),
                   renamed(p.second));
        ++made_parts;
      }
      ++made_messages;
    }
  }
}

}  // namespace appbench

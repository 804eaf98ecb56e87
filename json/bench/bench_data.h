#pragma once
// Generated inputs shaped like the engine's answers: a session list of about 5 MB and 100,000
// event data lines. Made deterministically at start, never stored.
#include <cstddef>
#include <string>
#include <vector>

namespace json_bench {

inline std::string session_json(std::size_t i) {
  std::string n = std::to_string(i);
  std::string s = R"({"id":"ses_)" + n +
                  R"(a8f3c2d1e0","projectID":"prj_4c1e9b7a","directory":"/home/dev/work/project-)" +
                  n + R"(","title":"Refactor the \"reader\" module and add tests )" + n +
                  R"(","version":"1.4.2","time":{"created":17349120)" + n +
                  R"(,"updated":1734912999000.5})";
  if (i % 2 == 0) s += R"(,"parentID":"ses_parent_)" + n + "\"";
  if (i % 3 == 0)
    s +=
        R"(,"summary":{"additions":12,"deletions":3,"files":2,"diffs":[{"file":"src/a.cpp","before":"int a;\n","after":"int a = 1;\n","additions":1,"deletions":1}]})";
  if (i % 5 == 0) s += R"(,"share":{"url":"https://share.example/s/)" + n + "\"}";
  s +=
      R"(,"cost":0.)" + n +
      R"(,"permission":[{"permission":"bash","pattern":"git *","action":"allow"},{"permission":"edit","pattern":"*","action":"ask"}],"permissionMode":"acceptEdits"})";
  return s;
}

// A JSON array of sessions of at least `bytes` bytes.
inline std::string session_list(std::size_t bytes = 5 << 20) {
  std::string out = "[";
  for (std::size_t i = 0; out.size() < bytes; ++i) {
    if (i) out += ',';
    out += session_json(i);
  }
  out += ']';
  return out;
}

// Event data lines as the event stream carries them: an envelope with the project folder and a
// payload naming the event type.
inline std::vector<std::string> event_lines(std::size_t count = 100000) {
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    lines.push_back(
        R"({"directory":"/home/dev/work/project","payload":{"type":"message.part.updated","properties":{"part":{"id":"prt_)" +
        n + R"(","sessionID":"ses_a8f3c2d1e0","messageID":"msg_)" + n +
        R"(","type":"text","text":"Reading the file and checking the tests \u2014 step )" + n +
        R"(","time":{"start":1734912000123}},"delta":" step )" + n + R"("}}})");
  }
  return lines;
}

inline std::size_t total_bytes(const std::vector<std::string>& lines) {
  std::size_t n = 0;
  for (const std::string& l : lines) n += l.size();
  return n;
}

}  // namespace json_bench

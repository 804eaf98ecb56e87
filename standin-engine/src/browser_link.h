#pragma once
// The stand-in's way to the application's built-in browser: the `builtin_browser` entry of its
// configuration names the application's DevTools endpoint and its bearer token; a tool call
// goes over one websocket to that endpoint as the method "orvo.tool", and its answer comes back
// as that request's result.
#include "standin-engine/src/json.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace standin {

struct BrowserEntry {
  std::string host;
  std::uint16_t port = 0;
  std::string path;  // "/devtools/browser/{token}"
  std::string bearer;
};

// The entry under "mcp" → "builtin_browser", when it is a remote websocket on loopback.
std::optional<BrowserEntry> builtin_browser_entry(const Json& config);

// One tool call's outcome: the answer's text (a picture's caption), or the error's text.
struct BrowserAnswer {
  bool ok = false;
  std::string text;
  std::optional<std::string> picture;  // base64, as the browser captured it
};

class BrowserLink {
 public:
  BrowserLink() = default;
  ~BrowserLink();
  BrowserLink(const BrowserLink&) = delete;
  BrowserLink& operator=(const BrowserLink&) = delete;
  // Opens the websocket, named after the session the calls are for.
  bool open(const BrowserEntry& entry, const std::string& session, std::string& error);
  BrowserAnswer call(const std::string& tool, const Json& arguments,
                     std::chrono::seconds limit = std::chrono::seconds(40));

 private:
  bool send_text(const std::string& text);
  std::optional<std::string> read_message(std::chrono::steady_clock::time_point until);
  int fd_ = -1;
  std::string buffer_;
  std::int64_t next_id_ = 0;
};

}  // namespace standin

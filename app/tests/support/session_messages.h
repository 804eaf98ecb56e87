#pragma once
// A session's transcript as the engine and its store give it, for the transcript load tests.
#include "json/src/reader.h"

#include <fmt/format.h>

#include <string>

namespace apptest {

// Messages m0 … m(count-1) of the session "s", each a person's message with one text part.
inline json::Value session_messages(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i)
    text += fmt::format(
        R"({}{{"info":{{"id":"m{}","sessionID":"s","role":"user","time":{{"created":{}}}}},)"
        R"("parts":[{{"id":"p{}","type":"text","text":"Message {}"}}]}})",
        i == 0 ? "" : ",", i, i + 1, i, i);
  return *json::parse(text + "]");
}

}  // namespace apptest

#pragma once
// Small valid engine catalogue records as JSON text, and edits of them, for the tests of the
// model, provider, agent and command records and the calls that read them.
#include <string>
#include <string_view>

#include "json/src/json.h"

namespace quelvarine::test_support {

inline const std::string kInputKinds =
    R"({"text":true,"audio":false,"image":true,"video":false,"pdf":false})";
inline const std::string kCapabilities =
    R"({"temperature":true,"reasoning":false,"attachment":false,"toolcall":true,)"
    R"("input":)" +
    kInputKinds + R"(,"output":)" + kInputKinds + R"(,"interleaved":false})";
inline const std::string kCost = R"({"input":1.0,"output":2.0,"cache":{"read":0.5,"write":0.0}})";
inline const std::string kModel =
    R"({"id":"m","providerID":"p","api":{"id":"m","npm":"n"},"name":"M",)"
    R"("capabilities":)" +
    kCapabilities + R"(,"cost":)" + kCost +
    R"(,"limit":{"context":100.0,"output":10.0},"status":"active","options":{},)"
    R"("headers":{},"release_date":"2026-01-01"})";
inline const std::string kProvider =
    R"({"id":"p","name":"P","source":"env","env":[],"options":{},"models":{"m":)" + kModel + "}}";

// `record` with `key` set to the JSON text `value` (appended when new), or removed when `value`
// is empty; written compactly.
inline std::string edited(std::string_view record, std::string_view key, std::string_view value) {
  json::Value v = *json::parse(record);
  if (value.empty())
    v.as_object().erase(key);
  else
    v.as_object().set(std::string(key), *json::parse(value));
  return json::write(v);
}

}  // namespace quelvarine::test_support

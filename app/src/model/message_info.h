#pragma once
// One message's identity, model, agent and spending, read leniently from the engine's message JSON.
#include "quelvarine/src/gen/api/record.h"

#include <expected>
#include <optional>
#include <string>

namespace app {

struct ModelRef {
  std::string provider_id;
  std::string model_id;
  friend bool operator==(const ModelRef&, const ModelRef&) = default;
};
QV_DECLARE_RECORD(ModelRef);

struct CacheTokens {
  double read = 0;
  double write = 0;
  friend bool operator==(const CacheTokens&, const CacheTokens&) = default;
};
QV_DECLARE_RECORD(CacheTokens);

struct Tokens {
  double input = 0;
  double output = 0;
  double reasoning = 0;
  CacheTokens cache;
  friend bool operator==(const Tokens&, const Tokens&) = default;
};
QV_DECLARE_RECORD(Tokens);

struct MessageInfo {
  std::string id;
  std::string session_id;
  std::string role;
  std::string provider_id;
  std::string model_id;
  std::optional<ModelRef> model;
  std::string agent;
  double cost = 0;
  Tokens tokens;
  friend bool operator==(const MessageInfo&, const MessageInfo&) = default;
};
QV_DECLARE_RECORD(MessageInfo);

std::expected<MessageInfo, json::Error> read_message_info_value(const json::Value& v);
// The record of one stored message: its "info" member when it has one, else the value itself.
std::optional<MessageInfo> message_info_of(const json::Value& v);

}  // namespace app

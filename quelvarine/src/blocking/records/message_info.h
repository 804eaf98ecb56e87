#pragma once
// One message's identity, model, agent and spending, as the application keeps it per session:
// the keys of a user message and of an agent message that it uses, every other key skipped.
#include <optional>
#include <string>

#include "quelvarine/src/blocking/records/provider.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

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
  // The provider and model that produced an agent message.
  std::string provider_id;
  std::string model_id;
  // The model the person chose for a user message.
  std::optional<ModelRef> model;
  std::string agent;
  double cost = 0;
  Tokens tokens;
  friend bool operator==(const MessageInfo&, const MessageInfo&) = default;
};
QV_DECLARE_RECORD(MessageInfo);

}  // namespace quelvarine::blocking

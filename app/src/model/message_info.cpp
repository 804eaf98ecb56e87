/*
 * Maps the engine's JSON names to the record fields through the codec's tables, then reads whole
 * records with them. The nested records are declared before the message record that holds them.
 */
#include "app/src/model/message_info.h"

#include "quelvarine/src/gen/api/codec.h"

namespace app {

QV_RECORD(ModelRef, field<&ModelRef::provider_id>("providerID"),
          field<&ModelRef::model_id>("modelID"));
QV_RECORD(CacheTokens, field<&CacheTokens::read>("read", Presence::Defaulted),
          field<&CacheTokens::write>("write", Presence::Defaulted));
QV_RECORD(Tokens, field<&Tokens::input>("input", Presence::Defaulted),
          field<&Tokens::output>("output", Presence::Defaulted),
          field<&Tokens::reasoning>("reasoning", Presence::Defaulted),
          field<&Tokens::cache>("cache", Presence::Defaulted));
// Neither "id" nor "model" is marked as defaulted; `model` is an optional member, so a message
// without one can be told from one that names a model.
QV_RECORD(MessageInfo, field<&MessageInfo::id>("id"),
          field<&MessageInfo::session_id>("sessionID", Presence::Defaulted),
          field<&MessageInfo::role>("role", Presence::Defaulted),
          field<&MessageInfo::provider_id>("providerID", Presence::Defaulted),
          field<&MessageInfo::model_id>("modelID", Presence::Defaulted),
          field<&MessageInfo::model>("model"),
          field<&MessageInfo::agent>("agent", Presence::Defaulted),
          field<&MessageInfo::cost>("cost", Presence::Defaulted),
          field<&MessageInfo::tokens>("tokens", Presence::Defaulted));

std::expected<MessageInfo, json::Error> read_message_info_value(const json::Value& v) {
  return quelvarine::records::read_value<MessageInfo>(v);
}

std::optional<MessageInfo> message_info_of(const json::Value& v) {
  const json::Value* info = v.find("info");
  // A stored message wraps its record in "info"; a bare record is read directly. A failed read
  // becomes none, and its error is dropped.
  auto read = read_message_info_value(info ? *info : v);
  if (!read) return std::nullopt;
  return std::move(*read);
}

}  // namespace app

#include "quelvarine/src/gen/api/message_assistant.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(AssistantMessageTime, field<&AssistantMessageTime::created>("created"),
          field<&AssistantMessageTime::completed>("completed"));

QV_RECORD(AssistantMessagePath, field<&AssistantMessagePath::cwd>("cwd"),
          field<&AssistantMessagePath::root>("root"));

QV_RECORD(AssistantMessageTokensCache, field<&AssistantMessageTokensCache::read>("read"),
          field<&AssistantMessageTokensCache::write>("write"));

QV_RECORD(AssistantMessageTokens, field<&AssistantMessageTokens::input>("input"),
          field<&AssistantMessageTokens::output>("output"),
          field<&AssistantMessageTokens::reasoning>("reasoning"),
          field<&AssistantMessageTokens::cache>("cache"));

QV_RECORD(AssistantMessage, field<&AssistantMessage::id>("id"),
          field<&AssistantMessage::session_id>("sessionID"), field<&AssistantMessage::time>("time"),
          field<&AssistantMessage::error>("error"), field<&AssistantMessage::parent_id>("parentID"),
          field<&AssistantMessage::model_id>("modelID"),
          field<&AssistantMessage::provider_id>("providerID"),
          field<&AssistantMessage::mode>("mode"), field<&AssistantMessage::agent>("agent"),
          field<&AssistantMessage::path>("path"), field<&AssistantMessage::summary>("summary"),
          field<&AssistantMessage::cost>("cost"), field<&AssistantMessage::tokens>("tokens"),
          field<&AssistantMessage::finish>("finish"),
          field<&AssistantMessage::structured>("structured"));

int match_assistant_message_field_name(std::string_view key) {
  return records::match_field(record_table(static_cast<const AssistantMessage*>(nullptr)), key);
}

}  // namespace quelvarine

#include "quelvarine/src/gen/api/message.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_TAGGED_UNION(Message, "role", variant<UserMessage>("user"),
                variant<AssistantMessage>("assistant"));

QV_RECORD(MessageWithParts, field<&MessageWithParts::info>("info"),
          field<&MessageWithParts::parts>("parts"));

QV_RECORD(SessionPromptResponse, field<&SessionPromptResponse::info>("info"),
          field<&SessionPromptResponse::parts>("parts"));

}  // namespace quelvarine

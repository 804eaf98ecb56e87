#pragma once
// The words the blocking client turns into the engine's permission enums before a request is
// sent: a known word, a single-key object naming one with null, or any other string as it came.
#include <expected>

#include "json/src/error.h"
#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"

namespace quelvarine {

std::expected<PermissionMode, json::Error> read_permission_mode_from_owned_value(json::Value v);
std::expected<EventPermissionRepliedPropertiesReply, json::Error>
read_event_permission_replied_properties_reply_from_owned_value(json::Value v);

}  // namespace quelvarine

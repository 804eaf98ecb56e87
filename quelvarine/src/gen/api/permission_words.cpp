/*
 * Turns an owned JSON value into one of two permission enums through records::take_value,
 * returning a json::Error when the reading fails.
 */
#include "quelvarine/src/gen/api/permission_words.h"

#include <utility>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

std::expected<PermissionMode, json::Error> read_permission_mode_from_owned_value(json::Value v) {
  // The parameter belongs to this function, so it can be moved on.
  return records::take_value<PermissionMode>(std::move(v));
}

std::expected<EventPermissionRepliedPropertiesReply, json::Error>
read_event_permission_replied_properties_reply_from_owned_value(json::Value v) {
  return records::take_value<EventPermissionRepliedPropertiesReply>(std::move(v));
}

}  // namespace quelvarine

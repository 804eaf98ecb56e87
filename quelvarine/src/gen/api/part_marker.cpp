/*
 * Sets the JSON keys of the retry, compaction and tombstone parts, which all begin with the same
 * three ids.
 */
#include "quelvarine/src/gen/api/part_marker.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// The time is a nested record with one key, so a retry made at 5 ms has "time": {"created": 5},
// not a bare number.
QV_RECORD(RetryPart, field<&RetryPart::id>("id"), field<&RetryPart::session_id>("sessionID"),
          field<&RetryPart::message_id>("messageID"), field<&RetryPart::attempt>("attempt"),
          field<&RetryPart::error>("error"), field<&RetryPart::time>("time"));

// The member cannot share the name of its key, because auto is a reserved word in C++.
QV_RECORD(CompactionPart, field<&CompactionPart::id>("id"),
          field<&CompactionPart::session_id>("sessionID"),
          field<&CompactionPart::message_id>("messageID"),
          field<&CompactionPart::automatic>("auto"),
          field<&CompactionPart::custom_instructions>("customInstructions"));

// "tool" and "retrieval" are the optional fields; the rest, "text" and "bytes" included, have no
// unset state in the struct.
QV_RECORD(TombstonePart, field<&TombstonePart::id>("id"),
          field<&TombstonePart::session_id>("sessionID"),
          field<&TombstonePart::message_id>("messageID"),
          field<&TombstonePart::original>("original"), field<&TombstonePart::kind>("kind"),
          field<&TombstonePart::tool>("tool"), field<&TombstonePart::bytes>("bytes"),
          field<&TombstonePart::reason>("reason"), field<&TombstonePart::retrieval>("retrieval"),
          field<&TombstonePart::text>("text"), field<&TombstonePart::time>("time"));

}  // namespace quelvarine

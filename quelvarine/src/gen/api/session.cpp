/*
 * Maps a session and the records nested in it to the engine's JSON keys, and looks up a key's
 * field number in the same table. The key strings are the wire format, so a member can be renamed
 * freely while a changed string stops matching the engine's data.
 */
#include "quelvarine/src/gen/api/session.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(SessionTime, field<&SessionTime::created>("created"),
          field<&SessionTime::updated>("updated"), field<&SessionTime::compacting>("compacting"),
          field<&SessionTime::archived>("archived"));

QV_RECORD(SessionSummary, field<&SessionSummary::additions>("additions"),
          field<&SessionSummary::deletions>("deletions"), field<&SessionSummary::files>("files"),
          field<&SessionSummary::diffs>("diffs"));

QV_RECORD(SessionShare, field<&SessionShare::url>("url"));

// messageID and partID end in a capital "ID", as projectID and parentID do in Session; the
// spelling has to match exactly.
QV_RECORD(SessionRevert, field<&SessionRevert::message_id>("messageID"),
          field<&SessionRevert::part_id>("partID"), field<&SessionRevert::snapshot>("snapshot"),
          field<&SessionRevert::diff>("diff"));

QV_RECORD(SessionContentReplacement, field<&SessionContentReplacement::kind>("kind"),
          field<&SessionContentReplacement::tool_use_id>("toolUseId"),
          field<&SessionContentReplacement::replacement>("replacement"));

// These 14 entries give match_session_field_name its range of 0 to 13, so adding or removing one
// changes that range.
QV_RECORD(Session, field<&Session::id>("id"), field<&Session::project_id>("projectID"),
          field<&Session::directory>("directory"), field<&Session::parent_id>("parentID"),
          field<&Session::summary>("summary"), field<&Session::share>("share"),
          field<&Session::title>("title"), field<&Session::version>("version"),
          field<&Session::time>("time"), field<&Session::cost>("cost"),
          field<&Session::permission>("permission"),
          field<&Session::permission_mode>("permissionMode"),
          field<&Session::content_replacements>("contentReplacements"),
          field<&Session::revert>("revert"));

int match_session_field_name(std::string_view key) {
  // The null pointer is there for its type alone: it selects the record_table overload for
  // Session, and no Session object is needed.
  return records::match_field(record_table(static_cast<const Session*>(nullptr)), key);
}

}  // namespace quelvarine

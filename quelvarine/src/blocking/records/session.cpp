/*
 * Reads sessions from a JSON value or from text and converts permission modes to and from their
 * words. Every session reader decodes through the record tables first and then clears a mode word
 * that names no known mode, so a new word does not fail the read.
 */
#include "quelvarine/src/blocking/records/session.h"

#include "json/src/reader.h"
#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

QV_RECORD(SessionTime, field<&SessionTime::created>("created", Presence::Defaulted),
          field<&SessionTime::updated>("updated", Presence::Defaulted));

QV_RECORD(SessionRevert, field<&SessionRevert::message_id>("messageID"),
          field<&SessionRevert::part_id>("partID"));

QV_RECORD(Session, field<&Session::id>("id"), field<&Session::title>("title", Presence::Defaulted),
          field<&Session::directory>("directory", Presence::Defaulted),
          field<&Session::parent_id>("parentID"),
          field<&Session::time>("time", Presence::Defaulted),
          field<&Session::permission_mode>("permissionMode"), field<&Session::revert>("revert"));

// The index of the matched name is cast to the enum, so the names must stay in enumerator order:
// "plan" is at 2, the value of Plan.
std::optional<PermissionMode> parse_permission_mode(std::string_view text) {
  int i = records::match_variant_name(enum_table(PermissionMode{}), text);
  if (i < 0) return std::nullopt;
  return static_cast<PermissionMode>(i);
}

// Indexes the table unchecked, so mode must be one of the six enumerators.
std::string_view permission_mode_name(PermissionMode mode) {
  return kPermissionModeNames[static_cast<int>(mode)];
}

// An unknown word is a success holding none, not an error; only a value of the wrong type fails.
std::expected<std::optional<PermissionMode>, json::Error> permission_mode_from_value(
    const json::Value& v) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_string())
    return std::unexpected(json::Error{json::invalid_type_message(json::describe(v), "a string")});
  return parse_permission_mode(v.as_string());
}

json::Value permission_mode_to_value(PermissionMode mode) {
  return json::Value(permission_mode_name(mode));
}

std::optional<PermissionMode> known_permission_mode(const Session& s) {
  return s.permission_mode ? parse_permission_mode(*s.permission_mode) : std::nullopt;
}

// A negative match becomes 7, one past "revert" at 6.
int blocking_session_field_id(std::string_view key) {
  int i = records::match_field(record_table(static_cast<const Session*>(nullptr)), key);
  return i < 0 ? 7 : i;
}

namespace {

// Only the mode is cleared; the rest of the session stays as read.
Session drop_unknown_mode(Session s) {
  if (s.permission_mode && !parse_permission_mode(*s.permission_mode)) s.permission_mode.reset();
  return s;
}

std::vector<Session> drop_unknown_modes(std::vector<Session> list) {
  // Each session is moved out and assigned back in place, so order and length do not change.
  for (auto& s : list) s = drop_unknown_mode(std::move(s));
  return list;
}

}  // namespace

std::expected<Session, json::Error> read_blocking_session_value(const json::Value& v) {
  // TRY returns a read error at once, before the mode is looked at.
  return drop_unknown_mode(TRY(records::read_value<Session>(v)));
}
std::expected<Session, json::Error> read_blocking_session_text(std::string_view text) {
  return drop_unknown_mode(TRY(records::read_text<Session>(text)));
}
std::expected<std::vector<Session>, json::Error> read_session_list_value(const json::Value& v) {
  return drop_unknown_modes(TRY(records::read_value<std::vector<Session>>(v)));
}
std::expected<std::vector<Session>, json::Error> read_session_list_text(std::string_view text) {
  return drop_unknown_modes(TRY(records::read_text<std::vector<Session>>(text)));
}

}  // namespace quelvarine::blocking

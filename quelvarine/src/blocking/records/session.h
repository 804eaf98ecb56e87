#pragma once
// The application's view of an engine session: the few keys it shows, read leniently.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quelvarine/src/gen/api/open_enum.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

enum class PermissionMode : std::uint8_t {
  Default,
  AcceptEdits,
  Plan,
  Auto,
  BypassPermissions,
  DontAsk
};
inline constexpr std::string_view kPermissionModeNames[] = {
    "default", "acceptEdits", "plan", "auto", "bypassPermissions", "dontAsk"};
constexpr records::EnumTable enum_table(PermissionMode) {
  return {"PermissionMode", kPermissionModeNames};
}

struct SessionTime {
  double created = 0;
  double updated = 0;
  friend bool operator==(const SessionTime&, const SessionTime&) = default;
};
QV_DECLARE_RECORD(SessionTime);

struct SessionRevert {
  std::string message_id;
  std::optional<std::string> part_id;
  friend bool operator==(const SessionRevert&, const SessionRevert&) = default;
};
QV_DECLARE_RECORD(SessionRevert);

struct Session {
  std::string id;
  std::string title;
  std::string directory;
  std::optional<std::string> parent_id;
  SessionTime time;
  // The mode's word; the readers keep only words that name a mode (see `known_permission_mode`).
  std::optional<std::string> permission_mode;
  std::optional<SessionRevert> revert;
  friend bool operator==(const Session&, const Session&) = default;
};
QV_DECLARE_RECORD(Session);

// The mode a text names exactly ("Plan", "plan " and "" name none).
std::optional<PermissionMode> parse_permission_mode(std::string_view text);
std::string_view permission_mode_name(PermissionMode mode);
// Null gives none, a string gives `parse_permission_mode`; anything else is an invalid type.
std::expected<std::optional<PermissionMode>, json::Error> permission_mode_from_value(
    const json::Value& v);
json::Value permission_mode_to_value(PermissionMode mode);
std::optional<PermissionMode> known_permission_mode(const Session& s);

// The field index of a session key (0 to 6), 7 for a key the readers skip.
int blocking_session_field_id(std::string_view key);

// Readers of one session and of a list of them, from a (normalised) value or from answer text.
// A mode the application does not know reads as none.
std::expected<Session, json::Error> read_blocking_session_value(const json::Value& v);
std::expected<Session, json::Error> read_blocking_session_text(std::string_view text);
std::expected<std::vector<Session>, json::Error> read_session_list_value(const json::Value& v);
std::expected<std::vector<Session>, json::Error> read_session_list_text(std::string_view text);

}  // namespace quelvarine::blocking

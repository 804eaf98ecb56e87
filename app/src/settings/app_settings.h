#pragma once
// The person's eight settings: one record, which the record machine reads from settings.json and
// writes back (its table of keys and rules is in app_settings.cpp), and the one way to change a
// field of it, SettingChange, checked by the same rule as the file's value.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"

namespace app {

enum class ThemeMode : std::uint8_t { System, Light, Dark };
enum class TranscriptView : std::uint8_t { Normal, Thinking, Verbose };
enum class AgentBrowser : std::uint8_t { Both, Builtin, Chrome };

inline constexpr std::uint8_t kMinFontSize = 12;
inline constexpr std::uint8_t kMaxFontSize = 20;
inline constexpr std::uint8_t kDefaultFontSize = 15;

struct AppSettings {
  ThemeMode theme = ThemeMode::System;
  std::uint8_t font_size = kDefaultFontSize;
  TranscriptView transcript_view = TranscriptView::Normal;
  bool notifications = true;
  bool frame_timing = false;
  bool keep_awake = true;
  AgentBrowser agent_browser = AgentBrowser::Chrome;
  bool check_updates = true;

  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};
QV_DECLARE_RECORD(AppSettings);

// The words the file holds for the enumerations.
std::string_view theme_mode_word(ThemeMode mode);
std::string_view transcript_view_word(TranscriptView view);
std::string_view agent_browser_word(AgentBrowser browser);

// The next transcript view after this one: normal, thinking, verbose, then normal again.
TranscriptView next_transcript_view(TranscriptView view);

// A record every member of which is the default: where a change finds the member it names.
inline constexpr AppSettings kSettingsProbe{};

// The position in the record's table of the member of kSettingsProbe at this address.
std::size_t setting_field_at(const void* member);

// One setting's new value, named by its member: SettingChange{&AppSettings::theme,
// ThemeMode::Dark}. The value is typed by the member; whether it is one the setting takes (a font
// size in its range, an enumerator that exists) is for apply_setting_change to say.
class SettingChange {
 public:
  using Value = std::variant<ThemeMode, std::uint8_t, TranscriptView, bool, AgentBrowser>;

  template <class T>
  SettingChange(T AppSettings::*member, std::type_identity_t<T> value)
      : field_(setting_field_at(&(kSettingsProbe.*member))), value_(std::in_place_type<T>, value) {}

  // Whether the change is of this member.
  template <class T>
  bool names(T AppSettings::*member) const {
    return field_ == setting_field_at(&(kSettingsProbe.*member));
  }
  // The setting's key in the file ("fontSize").
  std::string_view key() const;
  std::size_t field() const { return field_; }
  const Value& value() const { return value_; }

  friend bool operator==(const SettingChange&, const SettingChange&) = default;

 private:
  std::size_t field_;
  Value value_;
};

// Sets the one setting `key` names from `value` as the file writes it; on a rejected key or value
// the settings stay as they were and the answer is the sentence that says why ("fontSize must be a
// whole number from 12 to 20, not 40").
std::expected<void, std::string> set_setting(AppSettings& settings, std::string_view key,
                                             const json::Value& value);

// The change made, by the same rule and with the same sentences as set_setting.
std::expected<void, std::string> apply_setting_change(AppSettings& settings,
                                                      const SettingChange& change);

// The settings read from the members of a settings file's object, each by its own rule: a member
// the rule refuses keeps its default and sets `failed`; the keys of no setting are left alone.
AppSettings read_app_settings(const json::Object& object, bool& failed);

// The settings as the file writes them, one member per setting in the record's order, appended
// to `out`.
void write_app_settings(const AppSettings& settings, json::Object& out);

}  // namespace app

#pragma once
// The person's eight settings, one byte each, and the one way to change one by key.
#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace json {
class Value;
}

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

// The keys in file order; a command that names a setting by number uses this index.
inline constexpr std::array<std::string_view, 8> kSettingKeys = {
    "theme",       "fontSize",  "transcriptView", "notifications",
    "frameTiming", "keepAwake", "agentBrowser",   "checkUpdates"};

// The words the file holds for the enumerations.
std::string_view theme_mode_word(ThemeMode mode);
std::string_view transcript_view_word(TranscriptView view);
std::string_view agent_browser_word(AgentBrowser browser);

// Sets the one setting `key` names from `value`; on a rejected key or value the settings stay as
// they were and the answer is the sentence that says why.
std::expected<void, std::string> set_setting(AppSettings& settings, std::string_view key,
                                             const json::Value& value);

// The value of the setting at `index` of kSettingKeys as the file writes it.
json::Value setting_value(const AppSettings& settings, std::size_t index);

}  // namespace app

#include "app/src/settings/app_settings.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "app/src/settings/text_space.h"
#include "json/src/value.h"
#include "json/src/writer.h"

namespace app {

namespace {

constexpr std::array<std::string_view, 3> kThemeWords = {"system", "light", "dark"};
constexpr std::array<std::string_view, 3> kTranscriptWords = {"normal", "thinking", "verbose"};
constexpr std::array<std::string_view, 3> kBrowserWords = {"both", "builtin", "chrome"};

// A word of the file for an enumeration; `alias` is one more word for `alias_index`.
template <class E>
std::optional<E> match_word(const json::Value& v, const std::array<std::string_view, 3>& words,
                            std::string_view alias = {}, std::size_t alias_index = 0) {
  if (!v.is_string()) return std::nullopt;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (v.as_string() == words[i]) return static_cast<E>(i);
  if (!alias.empty() && v.as_string() == alias) return static_cast<E>(alias_index);
  return std::nullopt;
}

std::optional<bool> match_switch(const json::Value& v, bool words_allowed) {
  if (v.is_bool()) return v.as_bool();
  if (!words_allowed || !v.is_string()) return std::nullopt;
  const std::string& s = v.as_string();
  if (s == "true" || s == "on") return true;
  if (s == "false" || s == "off") return false;
  return std::nullopt;
}

// A decimal number as text: optional sign, digits with an optional fraction and exponent.
std::optional<double> parse_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  double d = 0;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), d, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return d;
}

std::optional<std::uint8_t> match_font_size(const json::Value& v) {
  std::optional<double> n;
  if (v.is_number()) {
    n = v.to_f64();
  } else if (v.is_string()) {
    const std::string& s = v.as_string();
    if (s == "s" || s == "small") return 14;
    if (s == "m" || s == "medium") return 15;
    if (s == "l" || s == "large") return 16;
    n = parse_decimal(trim_unicode_space(s));
  }
  if (!n || std::trunc(*n) != *n || *n < kMinFontSize || *n > kMaxFontSize) return std::nullopt;
  return static_cast<std::uint8_t>(*n);
}

template <class T>
std::expected<void, std::string> store(T& field, std::optional<T> value, std::string message) {
  if (!value) return std::unexpected(std::move(message));
  field = *value;
  return {};
}

}  // namespace

std::string_view theme_mode_word(ThemeMode mode) {
  return kThemeWords[static_cast<std::size_t>(mode)];
}
std::string_view transcript_view_word(TranscriptView view) {
  return kTranscriptWords[static_cast<std::size_t>(view)];
}
std::string_view agent_browser_word(AgentBrowser browser) {
  return kBrowserWords[static_cast<std::size_t>(browser)];
}

std::expected<void, std::string> set_setting(AppSettings& s, std::string_view key,
                                             const json::Value& value) {
  if (key.empty()) return std::unexpected(std::string("set_setting needs a key"));
  const std::string shown = json::write(value);
  if (key == "theme")
    return store(s.theme, match_word<ThemeMode>(value, kThemeWords),
                 fmt::format("theme must be system, light or dark, not {}", shown));
  if (key == "fontSize")
    return store(s.font_size, match_font_size(value),
                 fmt::format("fontSize must be a whole number from {} to {}, not {}", kMinFontSize,
                             kMaxFontSize, shown));
  if (key == "transcriptView")
    return store(s.transcript_view, match_word<TranscriptView>(value, kTranscriptWords),
                 fmt::format("transcriptView must be normal, thinking or verbose, not {}", shown));
  if (key == "agentBrowser")
    return store(s.agent_browser,
                 match_word<AgentBrowser>(value, kBrowserWords, "built-in",
                                          static_cast<std::size_t>(AgentBrowser::Builtin)),
                 fmt::format("agentBrowser must be both, builtin or chrome, not {}", shown));
  // The switches; frame timing takes only a JSON boolean.
  struct Switch {
    std::string_view key;
    bool AppSettings::*field;
    bool words_allowed;
  };
  static constexpr Switch kSwitches[] = {
      {"notifications", &AppSettings::notifications, true},
      {"frameTiming", &AppSettings::frame_timing, false},
      {"keepAwake", &AppSettings::keep_awake, true},
      {"checkUpdates", &AppSettings::check_updates, true},
  };
  for (const Switch& sw : kSwitches)
    if (key == sw.key)
      return store(s.*sw.field, match_switch(value, sw.words_allowed),
                   fmt::format("{} must be true or false, not {}", key, shown));
  return std::unexpected(fmt::format("unknown setting: {}", key));
}

json::Value setting_value(const AppSettings& s, std::size_t index) {
  switch (index) {
    case 0: return json::Value(theme_mode_word(s.theme));
    case 1: return json::Value(s.font_size);
    case 2: return json::Value(transcript_view_word(s.transcript_view));
    case 3: return json::Value(s.notifications);
    case 4: return json::Value(s.frame_timing);
    case 5: return json::Value(s.keep_awake);
    case 6: return json::Value(agent_browser_word(s.agent_browser));
    default: return json::Value(s.check_updates);
  }
}

}  // namespace app

#include "app/src/settings/app_settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "app/src/text/text_space.h"
#include "json/src/writer.h"
#include "platform/src/utf8.h"
#include "quelvarine/src/gen/api/codec.h"

namespace app {

namespace {

using quelvarine::records::Codec;
using quelvarine::records::FieldInfo;
using quelvarine::records::Presence;
using quelvarine::records::ReadMode;
using quelvarine::records::Result;

// What a rule answers for a value it refuses: what the setting must be ("true or false").
template <class T>
using Ruled = std::expected<T, std::string>;

// The words of an enumeration, in its order; `alias` is one more word for `alias_index`.
template <class E>
struct Words {
  std::array<std::string_view, 3> words;
  std::string_view alias = {};
  std::size_t alias_index = 0;
};

constexpr Words<ThemeMode> kThemeWords{{"system", "light", "dark"}};
constexpr Words<TranscriptView> kTranscriptWords{{"normal", "thinking", "verbose"}};
constexpr Words<AgentBrowser> kBrowserWords{
    {"both", "builtin", "chrome"}, "built-in", static_cast<std::size_t>(AgentBrowser::Builtin)};

// A word of the file for an enumeration. An enumerator outside the words is written as its number,
// which no rule takes.
template <class E, const Words<E>& W>
struct WordRule {
  static Ruled<E> read(const json::Value& v) {
    if (v.is_string()) {
      for (std::size_t i = 0; i < W.words.size(); ++i)
        if (v.as_string() == W.words[i]) return static_cast<E>(i);
      if (!W.alias.empty() && v.as_string() == W.alias) return static_cast<E>(W.alias_index);
    }
    return std::unexpected(fmt::format("{}, {} or {}", W.words[0], W.words[1], W.words[2]));
  }
  static json::Value write(const E& e) {
    const auto i = static_cast<std::size_t>(e);
    return i < W.words.size() ? json::Value(W.words[i]) : json::Value(std::uint64_t{i});
  }
};

// A switch: a JSON boolean, and where `Words`, the words true, false, on and off.
template <bool WordsAllowed>
struct SwitchRule {
  static Ruled<bool> read(const json::Value& v) {
    if (v.is_bool()) return v.as_bool();
    if (WordsAllowed && v.is_string()) {
      const std::string& s = v.as_string();
      if (s == "true" || s == "on") return true;
      if (s == "false" || s == "off") return false;
    }
    return std::unexpected(std::string("true or false"));
  }
  static json::Value write(const bool& b) { return json::Value(b); }
};

// A decimal number as text: optional sign, digits with an optional fraction and exponent.
std::optional<double> parse_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  double d = 0;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), d, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return d;
}

// A whole number in the range, as a number or as text; or a size's name.
struct FontSizeRule {
  static Ruled<std::uint8_t> read(const json::Value& v) {
    std::optional<double> n;
    if (v.is_number()) {
      n = v.to_f64();
    } else if (v.is_string()) {
      const std::string& s = v.as_string();
      if (s == "s" || s == "small") return 14;
      if (s == "m" || s == "medium") return 15;
      if (s == "l" || s == "large") return 16;
      n = parse_decimal(platform::trim_unicode(s));
    }
    if (!n || std::trunc(*n) != *n || *n < kMinFontSize || *n > kMaxFontSize)
      return std::unexpected(
          fmt::format("a whole number from {} to {}", kMinFontSize, kMaxFontSize));
    return static_cast<std::uint8_t>(*n);
  }
  static json::Value write(const std::uint8_t& size) { return json::Value(std::uint64_t{size}); }
};

// The codec of a setting: its rule both ways. A refused value leaves the field as it was; the
// error's message is what the setting must be.
template <class T, class Rule>
Result read_by_rule(const json::Value& v, void* dst) {
  Ruled<T> read = Rule::read(v);
  if (!read) return std::unexpected(json::Error{std::move(read.error())});
  *static_cast<T*>(dst) = *read;
  return {};
}

template <class T, class Rule>
const Codec& rule_codec() {
  static const Codec codec{
      [](json::Reader& r, void* dst) -> Result {
        json::Value v = TRY(r.read_value());
        return read_by_rule<T, Rule>(v, dst);
      },
      [](json::Value& v, void* dst, ReadMode) { return read_by_rule<T, Rule>(v, dst); },
      [](std::string& out, const void* src) {
        json::append_value(out, Rule::write(*static_cast<const T*>(src)));
      },
      [](const void* src) { return Rule::write(*static_cast<const T*>(src)); },
  };
  return codec;
}

template <auto M>
using MemberType = decltype(quelvarine::records::member_type(M));

// A field of the record read and written by its rule; a missing key keeps the default.
template <auto M, class Rule>
FieldInfo setting(std::string_view key) {
  using T = MemberType<M>;
  return FieldInfo{
      key,
      [](void* r) -> void* { return &(static_cast<AppSettings*>(r)->*M); },
      [](const void* r) -> const void* { return &(static_cast<const AppSettings*>(r)->*M); },
      &rule_codec<T, Rule>(),
      Presence::Defaulted,
  };
}

}  // namespace

// The file's keys in the order it writes them, each with its rule. Frame timing takes only a JSON
// boolean.
QV_RECORD(
    AppSettings, setting<&AppSettings::theme, WordRule<ThemeMode, kThemeWords>>("theme"),
    setting<&AppSettings::font_size, FontSizeRule>("fontSize"),
    setting<&AppSettings::transcript_view, WordRule<TranscriptView, kTranscriptWords>>(
        "transcriptView"),
    setting<&AppSettings::notifications, SwitchRule<true>>("notifications"),
    setting<&AppSettings::frame_timing, SwitchRule<false>>("frameTiming"),
    setting<&AppSettings::keep_awake, SwitchRule<true>>("keepAwake"),
    setting<&AppSettings::agent_browser, WordRule<AgentBrowser, kBrowserWords>>("agentBrowser"),
    setting<&AppSettings::check_updates, SwitchRule<true>>("checkUpdates"));

namespace {

const quelvarine::records::RecordTable& settings_table() {
  return record_table(static_cast<const AppSettings*>(nullptr));
}

// The one way a setting takes a value, from the file or from a change.
std::expected<void, std::string> set_field(AppSettings& s, const FieldInfo& f,
                                           const json::Value& value) {
  json::Value copy = value;
  if (auto set = f.codec->from_value(copy, f.get(&s), ReadMode{}); !set)
    return std::unexpected(
        fmt::format("{} must be {}, not {}", f.key, set.error().message, json::write(value)));
  return {};
}

}  // namespace

std::string_view theme_mode_word(ThemeMode mode) {
  return kThemeWords.words[static_cast<std::size_t>(mode)];
}
std::string_view transcript_view_word(TranscriptView view) {
  return kTranscriptWords.words[static_cast<std::size_t>(view)];
}
std::string_view agent_browser_word(AgentBrowser browser) {
  return kBrowserWords.words[static_cast<std::size_t>(browser)];
}

TranscriptView next_transcript_view(TranscriptView view) {
  switch (view) {
    case TranscriptView::Normal: return TranscriptView::Thinking;
    case TranscriptView::Thinking: return TranscriptView::Verbose;
    default: return TranscriptView::Normal;
  }
}

std::size_t setting_field_at(const void* member) {
  const auto& fields = settings_table().fields;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].cget(&kSettingsProbe) == member) return i;
  return fields.size();
}

std::string_view SettingChange::key() const {
  const auto& fields = settings_table().fields;
  return field_ < fields.size() ? fields[field_].key : std::string_view();
}

std::expected<void, std::string> set_setting(AppSettings& s, std::string_view key,
                                             const json::Value& value) {
  if (key.empty()) return std::unexpected(std::string("set_setting needs a key"));
  const auto& table = settings_table();
  const int field = quelvarine::records::match_field(table, key);
  if (field < 0) return std::unexpected(fmt::format("unknown setting: {}", key));
  return set_field(s, table.fields[static_cast<std::size_t>(field)], value);
}

std::expected<void, std::string> apply_setting_change(AppSettings& s, const SettingChange& change) {
  const auto& fields = settings_table().fields;
  if (change.field() >= fields.size())
    return std::unexpected(std::string("unknown setting: a member of no setting"));
  const FieldInfo& f = fields[change.field()];
  // The typed value as the file would hold it, so that it meets the file's own rule.
  const json::Value value =
      std::visit([&](const auto& v) { return f.codec->to_value(&v); }, change.value());
  return set_field(s, f, value);
}

AppSettings read_app_settings(const json::Object& object, bool& failed) {
  AppSettings s;
  for (const FieldInfo& f : settings_table().fields)
    if (const json::Value* v = object.find(f.key); v && !set_field(s, f, *v)) failed = true;
  return s;
}

void write_app_settings(const AppSettings& s, json::Object& out) {
  quelvarine::records::write_record_into(settings_table(), &s, out);
}

}  // namespace app

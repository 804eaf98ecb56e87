// Changing one setting, by key or by a typed change: accepted forms, and the sentence for each
// rejected one.
#include "app/src/settings/app_settings.h"
#include "json/src/reader.h"
#include "json/src/value.h"
#include "json/src/writer.h"

#include <gtest/gtest.h>

namespace {

// Runs setting changes through the two ways in, a key with a JSON value and a typed member with a
// value, and expects the same ranges and the same sentences from both. The outcome of a case is
// one string, either the setting as the file would write it or the rejection, so a single table
// column covers both. Accepted values are read back through write_app_settings, which also shows
// that loose forms are stored in their one plain form. Rejected ones must leave the record at its
// defaults.
struct Case {
  std::string key;
  std::string value;     // JSON text
  std::string expected;  // the setting's value as the file writes it, or the rejection
};

// The value is parsed as JSON first, so 16 and "16" reach set_setting as different types. The
// caller keeps the record and can check it after a rejection.
std::string apply(const Case& c, app::AppSettings& s) {
  auto value = json::parse(c.value);
  EXPECT_TRUE(value) << c.value;
  auto set = app::set_setting(s, c.key, *value);
  if (!set) return set.error();
  json::Object written;
  app::write_app_settings(s, written);
  const json::Value* v = written.find(c.key);
  // An accepted key that the writer does not put out gives "?", which no case expects, so it shows
  // up as a mismatch.
  return v ? json::write(*v) : "?";
}

TEST(SetSetting, AcceptsTheFormsOfEachSetting) {
  // fontSize takes the most forms: whole numbers, size names in short or long form, and strings
  // holding a number, with spaces, a plus sign or an exponent. "1.6e1" is 1.6 times 10, so 16. The
  // word "built-in" is stored as "builtin".
  const Case cases[] = {
      {"theme", R"("dark")", R"("dark")"},
      {"theme", R"("light")", R"("light")"},
      {"fontSize", "16", "16"},
      {"fontSize", "16.0", "16"},
      {"fontSize", R"("l")", "16"},
      {"fontSize", R"("large")", "16"},
      {"fontSize", R"("s")", "14"},
      {"fontSize", R"("medium")", "15"},
      {"fontSize", R"(" 16 ")", "16"},
      {"fontSize", R"("1.6e1")", "16"},
      {"fontSize", R"("+12")", "12"},
      {"fontSize", "20", "20"},
      {"transcriptView", R"("verbose")", R"("verbose")"},
      {"notifications", R"("off")", "false"},
      {"notifications", R"("on")", "true"},
      {"keepAwake", "false", "false"},
      {"checkUpdates", R"("false")", "false"},
      {"frameTiming", "true", "true"},
      {"agentBrowser", R"("built-in")", R"("builtin")"},
      {"agentBrowser", R"("both")", R"("both")"},
  };
  for (const Case& c : cases) {
    // A fresh record for each case keeps an earlier change from passing for the result of a later
    // one.
    app::AppSettings s;
    EXPECT_EQ(apply(c, s), c.expected) << c.key << " " << c.value;
  }
}

TEST(SetSetting, RejectsOtherValuesWithTheirSentenceAndChangesNothing) {
  // Keys and names are case-sensitive, so "Dark" and Theme are both refused. A fraction such as
  // 12.5 is refused, not rounded. notifications takes "on" but frameTiming does not. The sentence
  // shows the value as compact JSON, so strings keep their quotes and {"a": 1} loses its space.
  const Case cases[] = {
      {"", "1", "set_setting needs a key"},
      {"theme", R"("Dark")", R"(theme must be system, light or dark, not "Dark")"},
      {"Theme", R"("dark")", "unknown setting: Theme"},
      {"fontSize", "12.5", "fontSize must be a whole number from 12 to 20, not 12.5"},
      {"fontSize", "21", "fontSize must be a whole number from 12 to 20, not 21"},
      {"fontSize", "11", "fontSize must be a whole number from 12 to 20, not 11"},
      {"fontSize", "-16", "fontSize must be a whole number from 12 to 20, not -16"},
      {"fontSize", R"("huge")", R"(fontSize must be a whole number from 12 to 20, not "huge")"},
      {"fontSize", "true", "fontSize must be a whole number from 12 to 20, not true"},
      {"transcriptView", "null", "transcriptView must be normal, thinking or verbose, not null"},
      {"notifications", R"("yes")", R"(notifications must be true or false, not "yes")"},
      {"keepAwake", "1", "keepAwake must be true or false, not 1"},
      {"frameTiming", R"("on")", R"(frameTiming must be true or false, not "on")"},
      {"agentBrowser", R"(["chrome"])",
       R"(agentBrowser must be both, builtin or chrome, not ["chrome"])"},
      {"agentBrowser", R"({"a": 1})",
       R"(agentBrowser must be both, builtin or chrome, not {"a":1})"},
  };
  for (const Case& c : cases) {
    app::AppSettings s;
    EXPECT_EQ(apply(c, s), c.expected) << c.key << " " << c.value;
    EXPECT_EQ(s, app::AppSettings{}) << c.key << " " << c.value;
  }
}

TEST(SettingChange, MeetsTheRuleOfTheFileAndNamesItsField) {
  using app::AppSettings;
  struct ChangeCase {
    app::SettingChange change;
    std::string expected;  // the setting as the file writes it, or the rejection
  };
  // The two casts make enum values that have no name, so the sentence shows the bare number. A
  // typed font size gets the same limits of 12 to 20 as one that came as JSON.
  const ChangeCase cases[] = {
      {{&AppSettings::theme, app::ThemeMode::Dark}, R"("dark")"},
      {{&AppSettings::font_size, 16}, "16"},
      {{&AppSettings::transcript_view, app::TranscriptView::Thinking}, R"("thinking")"},
      {{&AppSettings::frame_timing, true}, "true"},
      {{&AppSettings::check_updates, false}, "false"},
      {{&AppSettings::agent_browser, app::AgentBrowser::Both}, R"("both")"},
      {{&AppSettings::font_size, 40}, "fontSize must be a whole number from 12 to 20, not 40"},
      {{&AppSettings::font_size, 11}, "fontSize must be a whole number from 12 to 20, not 11"},
      {{&AppSettings::theme, static_cast<app::ThemeMode>(5)},
       "theme must be system, light or dark, not 5"},
      {{&AppSettings::agent_browser, static_cast<app::AgentBrowser>(3)},
       "agentBrowser must be both, builtin or chrome, not 3"},
  };
  for (const ChangeCase& c : cases) {
    AppSettings s;
    const std::string key(c.change.key());
    auto applied = app::apply_setting_change(s, c.change);
    if (!applied) {
      EXPECT_EQ(applied.error(), c.expected) << key;
      EXPECT_EQ(s, AppSettings{}) << key;
      // Only accepted changes go on. One that should have been refused is then compared with its
      // sentence below and fails there.
      continue;
    }
    json::Object written;
    app::write_app_settings(s, written);
    ASSERT_TRUE(written.find(key)) << key;
    EXPECT_EQ(json::write(*written.find(key)), c.expected) << key;
  }
  const app::SettingChange keep_awake{&AppSettings::keep_awake, false};
  EXPECT_EQ(keep_awake.key(), "keepAwake");
  EXPECT_TRUE(keep_awake.names(&AppSettings::keep_awake));
  // Both members are bool, so the value's type cannot tell them apart; the member pointer has to.
  EXPECT_FALSE(keep_awake.names(&AppSettings::notifications));
}

}  // namespace

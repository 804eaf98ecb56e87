// Field identifiers: exact keys only, separate fields for look-alike keys, ignored or extra keys.
#include <gtest/gtest.h>

#include <string_view>

#include "quelvarine/src/gen/api/enum_match.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/field_names.h"
#include "quelvarine/src/gen/api/session.h"

namespace quelvarine {
namespace {

using records::KeyMatch;
using records::KeyOutcome;

// The index is the key's position, from zero, in the record's key list. Adding or moving a key
// shifts the index of those after it, and the numbers in these tests must follow.
constexpr KeyMatch field(int i) { return {KeyOutcome::Field, i}; }
// Ignore and Extra are the two answers for a key that is not listed, and which one applies depends
// on the record; neither has a position, hence -1.
constexpr KeyMatch kIgnore{KeyOutcome::Ignore, -1};
constexpr KeyMatch kExtra{KeyOutcome::Extra, -1};

TEST(RecordFieldNames, ConfigurationKeys) {
  struct Case {
    records::KeyMatch (*matcher)(std::string_view);
    std::string_view key;
    KeyMatch expected;
  };
  // Matching is on the whole key and its exact case. "permission" and "permissions" are neighbours
  // at 40 and 41, while "permission_" and "Permission" match neither. For the same miss, the
  // configuration matcher answers Ignore and the agent one Extra, and an empty key is treated like
  // any unlisted key.
  const Case cases[] = {
      {match_config_field_name, "$schema", field(0)},
      {match_config_field_name, "permission", field(40)},
      {match_config_field_name, "permissions", field(41)},
      {match_config_field_name, "Permission", kIgnore},
      {match_config_field_name, "permission_", kIgnore},
      {match_config_field_name, "worktree", field(50)},
      {match_config_field_name, "", kIgnore},
      {match_agent_config_field_name, "steps", field(12)},
      {match_agent_config_field_name, "maxSteps", field(13)},
      {match_agent_config_field_name, "mystery", kExtra},
      {match_agent_config_field_name, "", kExtra},
      {match_config_agent_field_name, "build", field(1)},
      {match_config_agent_field_name, "reviewer", kExtra},
      {match_config_command_value_field_name, "allowed-tools", field(6)},
      {match_config_command_value_field_name, "allowedTools", kIgnore},
      {match_provider_config_models_value_field_name, "reasoning", field(5)},
      {match_provider_config_models_value_field_name, "reasoning_options", field(6)},
      {match_config_browser_field_name, "fallback_path", field(6)},
      {match_provider_config_options_field_name, "baseURL", field(1)},
      {match_provider_config_options_field_name, "baseUrl", kExtra},
  };
  for (const Case& c : cases) EXPECT_EQ(c.matcher(c.key), c.expected) << c.key;
  // The sizes tie in with the indexes: 51 keys run from 0 to 50, and 50 is the "worktree" row
  // above.
  EXPECT_EQ(kConfigKeys.size(), 51u);
  EXPECT_EQ(kConfigExperimentalKeys.size(), 28u);
  EXPECT_EQ(kProviderConfigModelsValueKeys.size(), 19u);
}

TEST(RecordFieldNames, RecordKeysAndVariantNames) {
  // This matcher returns a bare index, with -1 for every miss, so it does not tell ignored keys
  // from extra ones.
  EXPECT_EQ(match_session_field_name("projectID"), 1);
  EXPECT_EQ(match_session_field_name("revert"), 13);
  for (std::string_view miss :
       {"permissionmode", "PermissionMode", " permissionMode", "permission_mode", "mystery", ""})
    EXPECT_EQ(match_session_field_name(miss), -1) << miss;
  // Variants match by exact case too, and the value is the position in the enum's table. A miss
  // gives an error that lists the accepted names in order.
  EXPECT_EQ(records::match_variant(enum_table(LogLevelKnown{}), "DEBUG").value(), 0);
  EXPECT_EQ(records::match_variant(enum_table(LogLevelKnown{}), "debug").error().message,
            "unknown variant `debug`, expected one of `DEBUG`, `INFO`, `WARN`, `ERROR`");
  // The two permission mode enums have separate tables: "dontAsk" is at index 5 in the first and
  // is refused by the second.
  EXPECT_EQ(records::match_variant(enum_table(PermissionModeKnown{}), "dontAsk").value(), 5);
  EXPECT_FALSE(records::match_variant(enum_table(PermissionModeConfigKnown{}), "dontAsk"));
}

}  // namespace
}  // namespace quelvarine

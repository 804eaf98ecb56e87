/*
 * Models both settings as nested variants: the outer one holds a bool or a map from a name to an
 * entry, and a language-server entry is itself a variant of two records. The unions carry no tag,
 * so the shape of the JSON value decides which alternative is read. Optional members keep a value
 * that was not given apart from false or an empty list.
 */
#pragma once
// The formatter and language-server settings: each a switch for all of them, or settings by name.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ConfigFormatterObjectValue {
  std::optional<bool> disabled;
  std::optional<std::vector<std::string>> command;
  std::optional<records::Map<std::string>> environment;
  std::optional<std::vector<std::string>> extensions;
  friend bool operator==(const ConfigFormatterObjectValue&,
                         const ConfigFormatterObjectValue&) = default;
};
QV_DECLARE_RECORD(ConfigFormatterObjectValue);

// A default-built value holds the first alternative, the bool false, not an empty map.
struct ConfigFormatter : std::variant<bool, records::Map<ConfigFormatterObjectValue>> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(ConfigFormatter);

// A full language-server definition.
struct ConfigLspObjectValueObject2 {
  // Required, unlike a formatter's command: an entry such as {"disabled": true} lacks it and so
  // cannot be a full definition.
  std::vector<std::string> command;
  std::optional<std::vector<std::string>> extensions;
  std::optional<bool> disabled;
  std::optional<records::Map<std::string>> env;
  std::optional<records::Map<json::Value>> initialization;
  friend bool operator==(const ConfigLspObjectValueObject2&,
                         const ConfigLspObjectValueObject2&) = default;
};
QV_DECLARE_RECORD(ConfigLspObjectValueObject2);

// Only a switch for a server known by name.
struct ConfigLspObjectValueObject {
  // Not optional, unlike the flag above, so a value built in code without setting it says false
  // rather than nothing.
  bool disabled = false;
  friend bool operator==(const ConfigLspObjectValueObject&,
                         const ConfigLspObjectValueObject&) = default;
};
QV_DECLARE_RECORD(ConfigLspObjectValueObject);

struct ConfigLspObjectValue
    : std::variant<ConfigLspObjectValueObject2, ConfigLspObjectValueObject> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(ConfigLspObjectValue);

struct ConfigLsp : std::variant<bool, records::Map<ConfigLspObjectValue>> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(ConfigLsp);

}  // namespace quelvarine

#pragma once
// One plugin the engine has installed, as the plugins panel shows it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

struct InstalledPlugin {
  std::string name;
  std::optional<std::string> version;
  std::optional<std::string> description;
  std::optional<std::string> author;
  std::string root;
  bool enabled = false;
  std::optional<std::string> source;
  std::map<std::string, std::uint64_t> components;  // component kind to count, by kind
  friend bool operator==(const InstalledPlugin&, const InstalledPlugin&) = default;
};
QV_DECLARE_RECORD(InstalledPlugin);

// The position of `key` among the record's keys in declaration order (0 to 7), or 8 for any
// other key; keys match exactly, case included.
std::size_t installed_plugin_field_id(std::string_view key);

}  // namespace quelvarine::blocking

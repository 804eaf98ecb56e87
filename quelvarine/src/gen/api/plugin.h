#pragma once
// The engine's plugins: one installed plugin, the answer to enabling or removing one, and the
// bodies of those two requests.
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct InstalledPlugin {
  std::string name;
  std::optional<std::string> version;
  std::optional<std::string> description;
  std::optional<std::string> author;
  std::string root;
  bool enabled = false;
  std::optional<std::string> source;
  records::Map<double> components;  // component kind to count, in the engine's order
  friend bool operator==(const InstalledPlugin&, const InstalledPlugin&) = default;
};
QV_DECLARE_RECORD(InstalledPlugin);

struct PluginSetEnabledResponse {
  bool ok = false;
  friend bool operator==(const PluginSetEnabledResponse&,
                         const PluginSetEnabledResponse&) = default;
};
QV_DECLARE_RECORD(PluginSetEnabledResponse);

struct PluginEnableRequest {
  std::string name;
  bool enabled = false;
  friend bool operator==(const PluginEnableRequest&, const PluginEnableRequest&) = default;
};
QV_DECLARE_RECORD(PluginEnableRequest);

struct PluginRemoveRequest {
  std::string name;
  friend bool operator==(const PluginRemoveRequest&, const PluginRemoveRequest&) = default;
};
QV_DECLARE_RECORD(PluginRemoveRequest);

}  // namespace quelvarine

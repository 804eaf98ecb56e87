#pragma once
// An installed plugin as the plugins list shows it.
#include <string>

namespace app {

struct PluginEntry {
  std::string name;
  std::string version;
  std::string description;
  bool enabled = false;
};

}  // namespace app

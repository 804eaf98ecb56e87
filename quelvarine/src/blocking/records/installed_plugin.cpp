/*
 * Gives InstalledPlugin its JSON keys and finds a key's position, both from one table of key
 * names.
 */
#include "quelvarine/src/blocking/records/installed_plugin.h"

#include <array>

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {
namespace {

// The order matters: the record picks its keys by index and the lookup returns that index, so
// moving an entry means changing both. "root" gives 4.
constexpr std::array<std::string_view, 8> kKeys{"name", "version", "description", "author",
                                                "root", "enabled", "source",      "components"};

}  // namespace

QV_RECORD(InstalledPlugin, field<&InstalledPlugin::name>(kKeys[0]),
          field<&InstalledPlugin::version>(kKeys[1]),
          field<&InstalledPlugin::description>(kKeys[2]), field<&InstalledPlugin::author>(kKeys[3]),
          field<&InstalledPlugin::root>(kKeys[4], Presence::Defaulted),
          field<&InstalledPlugin::enabled>(kKeys[5], Presence::Defaulted),
          field<&InstalledPlugin::source>(kKeys[6]),
          field<&InstalledPlugin::components>(kKeys[7], Presence::Defaulted));

std::size_t installed_plugin_field_id(std::string_view key) {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i] == key) return i;
  }
  // No match gives the table's size, 8, one past the last position; "Root" ends here.
  return kKeys.size();
}

}  // namespace quelvarine::blocking

/*
 * Binds the plugin answers and request bodies to JSON keys that equal the member names.
 */
#include "quelvarine/src/gen/api/plugin.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// Version, description, author and source are optional members; the other four are plain, so they
// cannot record that a key was absent.
QV_RECORD(InstalledPlugin, field<&InstalledPlugin::name>("name"),
          field<&InstalledPlugin::version>("version"),
          field<&InstalledPlugin::description>("description"),
          field<&InstalledPlugin::author>("author"), field<&InstalledPlugin::root>("root"),
          field<&InstalledPlugin::enabled>("enabled"), field<&InstalledPlugin::source>("source"),
          field<&InstalledPlugin::components>("components"));
QV_RECORD(PluginSetEnabledResponse, field<&PluginSetEnabledResponse::ok>("ok"));
// One body serves both directions: `enabled` says which state is wanted.
QV_RECORD(PluginEnableRequest, field<&PluginEnableRequest::name>("name"),
          field<&PluginEnableRequest::enabled>("enabled"));
QV_RECORD(PluginRemoveRequest, field<&PluginRemoveRequest::name>("name"));

}  // namespace quelvarine

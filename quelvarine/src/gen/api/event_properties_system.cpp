#include "quelvarine/src/gen/api/event_properties_system.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(EventPtyCreatedProperties, field<&EventPtyCreatedProperties::info>("info"));
QV_RECORD(EventPtyExitedProperties, field<&EventPtyExitedProperties::id>("id"),
          field<&EventPtyExitedProperties::exit_code>("exitCode"));
QV_RECORD(EventPtyDeletedProperties, field<&EventPtyDeletedProperties::id>("id"));
QV_RECORD(EventFileEditedProperties, field<&EventFileEditedProperties::file>("file"));
QV_RECORD(EventFileWatcherUpdatedProperties,
          field<&EventFileWatcherUpdatedProperties::file>("file"),
          field<&EventFileWatcherUpdatedProperties::event>("event"));
QV_RECORD(EventVcsBranchUpdatedProperties,
          field<&EventVcsBranchUpdatedProperties::branch>("branch"));
QV_RECORD(EventLspClientDiagnosticsProperties,
          field<&EventLspClientDiagnosticsProperties::server_id>("serverID"),
          field<&EventLspClientDiagnosticsProperties::path>("path"));
QV_RECORD(EventLspUpdatedProperties);
QV_RECORD(EventConfigChangedProperties, field<&EventConfigChangedProperties::file>("file"),
          field<&EventConfigChangedProperties::source>("source"));
QV_RECORD(EventConfigManagedPolicyChangedProperties,
          field<&EventConfigManagedPolicyChangedProperties::url>("url"),
          field<&EventConfigManagedPolicyChangedProperties::changed_keys>("changedKeys"),
          field<&EventConfigManagedPolicyChangedProperties::hash>("hash"));
QV_RECORD(EventInstallationUpdatedProperties,
          field<&EventInstallationUpdatedProperties::version>("version"));
QV_RECORD(EventInstallationUpdateAvailableProperties,
          field<&EventInstallationUpdateAvailableProperties::version>("version"),
          field<&EventInstallationUpdateAvailableProperties::command>("command"),
          field<&EventInstallationUpdateAvailableProperties::installable>("installable"));
QV_RECORD(EventFlagRefreshedProperties, field<&EventFlagRefreshedProperties::source>("source"),
          field<&EventFlagRefreshedProperties::count>("count"));

}  // namespace quelvarine

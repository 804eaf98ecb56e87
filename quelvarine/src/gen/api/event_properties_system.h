#pragma once
// What the engine's workspace and system events carry: terminals, files, the version control
// branch, language servers, configuration, installation and flags.
#include <optional>
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/pty.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

// A terminal started or changed.
struct EventPtyCreatedProperties {
  Pty info;
  friend bool operator==(const EventPtyCreatedProperties&,
                         const EventPtyCreatedProperties&) = default;
};
QV_DECLARE_RECORD(EventPtyCreatedProperties);

struct EventPtyExitedProperties {
  std::string id;
  double exit_code = 0;
  friend bool operator==(const EventPtyExitedProperties&,
                         const EventPtyExitedProperties&) = default;
};
QV_DECLARE_RECORD(EventPtyExitedProperties);

struct EventPtyDeletedProperties {
  std::string id;
  friend bool operator==(const EventPtyDeletedProperties&,
                         const EventPtyDeletedProperties&) = default;
};
QV_DECLARE_RECORD(EventPtyDeletedProperties);

struct EventFileEditedProperties {
  std::string file;
  friend bool operator==(const EventFileEditedProperties&,
                         const EventFileEditedProperties&) = default;
};
QV_DECLARE_RECORD(EventFileEditedProperties);

struct EventFileWatcherUpdatedProperties {
  std::string file;
  EventFileWatcherUpdatedPropertiesEvent event;
  friend bool operator==(const EventFileWatcherUpdatedProperties&,
                         const EventFileWatcherUpdatedProperties&) = default;
};
QV_DECLARE_RECORD(EventFileWatcherUpdatedProperties);

struct EventVcsBranchUpdatedProperties {
  std::optional<std::string> branch;  // none when the folder stands on no branch
  friend bool operator==(const EventVcsBranchUpdatedProperties&,
                         const EventVcsBranchUpdatedProperties&) = default;
};
QV_DECLARE_RECORD(EventVcsBranchUpdatedProperties);

struct EventLspClientDiagnosticsProperties {
  std::string server_id;
  std::string path;
  friend bool operator==(const EventLspClientDiagnosticsProperties&,
                         const EventLspClientDiagnosticsProperties&) = default;
};
QV_DECLARE_RECORD(EventLspClientDiagnosticsProperties);

// Carries nothing: any object (its members ignored) or an empty list.
struct EventLspUpdatedProperties {
  friend bool operator==(const EventLspUpdatedProperties&,
                         const EventLspUpdatedProperties&) = default;
};
QV_DECLARE_RECORD(EventLspUpdatedProperties);

struct EventConfigChangedProperties {
  std::string file;
  std::string source;
  friend bool operator==(const EventConfigChangedProperties&,
                         const EventConfigChangedProperties&) = default;
};
QV_DECLARE_RECORD(EventConfigChangedProperties);

struct EventConfigManagedPolicyChangedProperties {
  std::string url;
  std::vector<std::string> changed_keys;
  std::string hash;
  friend bool operator==(const EventConfigManagedPolicyChangedProperties&,
                         const EventConfigManagedPolicyChangedProperties&) = default;
};
QV_DECLARE_RECORD(EventConfigManagedPolicyChangedProperties);

struct EventInstallationUpdatedProperties {
  std::string version;
  friend bool operator==(const EventInstallationUpdatedProperties&,
                         const EventInstallationUpdatedProperties&) = default;
};
QV_DECLARE_RECORD(EventInstallationUpdatedProperties);

struct EventInstallationUpdateAvailableProperties {
  std::string version;
  std::optional<std::string> command;
  std::optional<bool> installable;
  friend bool operator==(const EventInstallationUpdateAvailableProperties&,
                         const EventInstallationUpdateAvailableProperties&) = default;
};
QV_DECLARE_RECORD(EventInstallationUpdateAvailableProperties);

struct EventFlagRefreshedProperties {
  std::string source;
  double count = 0;
  friend bool operator==(const EventFlagRefreshedProperties&,
                         const EventFlagRefreshedProperties&) = default;
};
QV_DECLARE_RECORD(EventFlagRefreshedProperties);

}  // namespace quelvarine

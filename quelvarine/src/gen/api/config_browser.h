#pragma once
// The browser settings: confirmation and approval modes, what the default origin and each listed
// origin may do, the fallback and logging. A listed origin's empty field stays empty: nothing is
// filled in from the default origin.
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct ConfigBrowserDefaultOrigin {
  std::optional<ConfigBrowserDefaultOriginAccess> access;
  std::optional<ConfigBrowserDefaultOriginAccess> downloads;
  std::optional<ConfigBrowserDefaultOriginAccess> uploads;
  std::optional<ConfigBrowserDefaultOriginAccess> devtools;
  std::optional<ConfigBrowserDefaultOriginReview> review;
  friend bool operator==(const ConfigBrowserDefaultOrigin&,
                         const ConfigBrowserDefaultOrigin&) = default;
};
QV_DECLARE_RECORD(ConfigBrowserDefaultOrigin);

// The same layout as the default origin, under its own name.
struct ConfigBrowserOriginsValue {
  std::optional<ConfigBrowserDefaultOriginAccess> access;
  std::optional<ConfigBrowserDefaultOriginAccess> downloads;
  std::optional<ConfigBrowserDefaultOriginAccess> uploads;
  std::optional<ConfigBrowserDefaultOriginAccess> devtools;
  std::optional<ConfigBrowserDefaultOriginReview> review;
  friend bool operator==(const ConfigBrowserOriginsValue&,
                         const ConfigBrowserOriginsValue&) = default;
};
QV_DECLARE_RECORD(ConfigBrowserOriginsValue);

struct ConfigBrowser {
  std::optional<ConfigBrowserDefaultOrigin> default_origin;
  std::optional<records::Map<ConfigBrowserOriginsValue>> origins;
  std::optional<ConfigBrowserConfirm> confirm;
  std::optional<ConfigBrowserApproval> approval;
  std::optional<bool> log;
  std::optional<ConfigBrowserFallback> fallback;
  std::optional<std::string> fallback_path;
  friend bool operator==(const ConfigBrowser&, const ConfigBrowser&) = default;
};
QV_DECLARE_RECORD(ConfigBrowser);

}  // namespace quelvarine

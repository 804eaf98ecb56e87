#pragma once
// What the update banner and the updates overlay show for a status: whether the banner shows,
// its title and detail, and the main button both share.
#include <optional>
#include <string>

#include "app/src/model/update_records.h"

namespace app {

struct UpdateAction {
  std::string banner_id;  // the banner's element id; the overlay's is "update-dialog-install"
  std::string label;
};

// `has_release`: whether the last check's release is kept.
bool update_banner_shown(const UpdateStatus& status, bool has_release);
std::string update_banner_title(const UpdateStatus& status);
std::optional<std::string> update_banner_detail(const UpdateStatus& status);
std::optional<UpdateAction> update_main_action(const UpdateStatus& status, bool has_release);

}  // namespace app

#pragma once
// What the root keeps for the updates beside the model's `UpdateStatus`: the tracker, the hourly
// check's timer, the keys the feed is proved with and the step that hands over to the installer
// (a test gives its own of both).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/src/update/update_status.h"
#include "ui/src/executor.h"

namespace ui {
class App;
}

namespace app {

// Starts the installation of a plan and quits; the error when it cannot be started.
using UpdateLauncher = std::function<std::optional<std::string>(const InstallPlan&, ui::App&)>;

struct UpdatesState {
  UpdateTracker tracker;
  std::vector<std::string> keys = built_in_update_keys();
  std::optional<ui::Task> timer;
  // A finished download to install as soon as the message loop can quit the application.
  bool install_pending = false;
  UpdateLauncher launch;  // none: the helper of this system
};

}  // namespace app

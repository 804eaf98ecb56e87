#pragma once
// The updates' own work, apart from the window: a check started, the daily one taken when due,
// the package downloaded and handed to the installer, the workers' answers applied. Its handlers
// see the feature's own state and a narrow frame, never the root: the root's update_commands.cpp
// hands them both.
#include "app/src/core/window_asks.h"
#include "app/src/messages/app_message.h"
#include "app/src/model/update_records.h"
#include "app/src/update/updates_state.h"

#include <optional>
#include <string>

namespace ui {
class App;
}  // namespace ui

namespace app {

// What the handlers reach beyond the feature: the status the model (and the snapshot) shows and
// the sender its workers post on. They ask in `asks` for a redraw.
struct UpdatesFrame {
  UpdateStatus& status;
  const AppMessageSender& sender;
  WindowAsks asks;
};

void check_for_updates(UpdatesState& u, UpdatesFrame& f, const std::optional<std::string>& url,
                       bool quiet);
// The automatic check: at most once a day, when the setting and automation mode allow it.
void daily_update_check(UpdatesState& u, UpdatesFrame& f, bool setting_on);
// The error text, when the update cannot be started.
std::optional<std::string> install_update(UpdatesState& u, UpdatesFrame& f, ui::App& app);
// A finished download installed, which quits.
void finish_update_install(UpdatesState& u, UpdatesFrame& f, ui::App& app);
// A worker's answer; a download that finished while a turn ran waits for the next message.
void apply_update_message(UpdatesState& u, UpdatesFrame& f, message::Update& m, bool busy);

}  // namespace app

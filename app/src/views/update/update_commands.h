#pragma once
// The updates as the root runs them: checks started by the person and once a day by themselves,
// the workers' answers applied, the package downloaded and handed over to the installer, the
// banner's and the overlay's main button, and what the person does in the overlay.
#include "app/src/core/command_frame.h"
#include "app/src/messages/app_message.h"
#include "app/src/views/update/update_overlay.h"

#include <optional>
#include <string>

namespace ui {
class App;
}

namespace app {

json::Value run_command(CommandFrame& f, command::CheckForUpdates& c);
json::Value run_command(CommandFrame& f, command::InstallUpdate& c);
json::Value run_command(CommandFrame& f, command::DismissUpdateBanner& c);
void handle_message(Root& root, message::Update& m);

void check_for_updates(Root& root, const std::optional<std::string>& override_url, bool quiet);
// The automatic check: at most once a day, when the setting and automation mode allow it.
void daily_update_check(Root& root);
// The hourly task (first after 15 s) and the download folder's housekeeping.
void start_update_checks(Root& root, ui::Context<Root>& cx);
// The error text, when the update cannot be started.
std::optional<std::string> install_update(Root& root, ui::App& app);
// Carried out by the message loop after a message: a finished download installed, which quits.
void finish_update_install(Root& root, ui::App& app);
// Whether the overlay's "Check for updates" acts now.
bool can_check_for_updates(const UpdateStatus& status);
// The main button of the banner and the overlay: installs, or opens the release page.
void run_update_action(Root& root, ui::Window& window, ui::Context<Root>& cx);
// What the overlay shows of the model and the feature, handed to it before it draws.
UpdatesShown updates_shown(const Root& root);
// What the person did in the overlay, run as the window runs it from the banner and the keys.
void on_updates_event(Root& root, const UpdatesEvent& event, ui::Window& window,
                      ui::Context<Root>& cx);

}  // namespace app

/*
 * Moves data between the root and the settings panel: the panel is drawn from what is read out of
 * the model here, and its events come back to be run as root commands. The one event that runs no
 * command is a change of section, which is kept in the root's view state.
 */
#include "app/src/views/settings/settings_commands.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/messages/app_message.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

SettingsShown settings_shown(const Root& root) {
  const AppModel& m = root.model;
  return {.settings = m.settings,
          .providers = m.providers,
          .providers_loaded = m.providers_panel.loaded,
          .mcp_servers = m.mcp.servers,
          .plugins = m.plugins,
          .server = m.server,
          .section = root.view.overlays.settings_section,
          .notifications_off = root.notifications_off};
}

std::string notifications_off_text(std::string_view why) {
  return fmt::format("This desktop cannot show notifications: {}", why);
}

void handle_message(Root& root, message::NotificationsOff& m) {
  root.notifications_off = std::move(m.why);
}

void on_settings_event(Root& root, const SettingsEvent& event, ui::Window& window,
                       ui::Context<Root>& cx) {
  struct Visit : RootEventVisit {
    void operator()(const SettingsDismissed&) const {
      run_root_command(root, command::CloseSettings{}, window, cx);
    }
    void operator()(const SettingsSectionChosen& e) const {
      root.view.overlays.settings_section = e.section;
      // No command runs for a tab, so the redraw has to be asked for here.
      cx.notify();
    }
    void operator()(const SettingsCommandChosen& e) const {
      run_root_command(root, e.command, window, cx);
    }
    // The close goes first and its result is dropped, so the next overlay is asked for whatever
    // the close returned.
    void operator()(const SettingsHandedOver& e) const {
      (void)dispatch_command(root, command::CloseSettings{}, window, cx);
      run_root_command(root, e.open, window, cx);
    }
  };
  std::visit(Visit{root, window, cx}, event);
}

}  // namespace app

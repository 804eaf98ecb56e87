#include "app/src/views/plugins/panel_commands.h"

#include "app/src/core/mcp_status.h"
#include "app/src/core/root.h"
#include "app/src/views/plugins/plugins_feature.h"
#include "app/src/views/plugins/provider_commands.h"
#include "app/src/views/plugins/providers_feature.h"
#include "ui/src/ui.h"

namespace app {

std::optional<ui::FocusHandle> panel_focus_target(Root& root, Overlay o, ui::Window& window) {
  switch (o) {
    case Overlay::Providers: return providers_focus_target(*root.view.panels, window.app());
    case Overlay::Plugins: return plugins_focus_target(*root.view.panels, window.app());
    default: return std::nullopt;
  }
}

void load_panels_on_ready(Root& root) {
  reload_mcp_status(root);
  // The settings panel counts the same providers the overlay lists, so the list is there from
  // the start, not only once the overlay was opened.
  request_providers(root);
}

}  // namespace app

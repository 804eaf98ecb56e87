#include "app/src/views/plugins/panel_commands.h"

#include "app/src/core/engine_catalogue_messages.h"
#include "app/src/core/mcp_status.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/save_state.h"
#include "app/src/model/mcp_list.h"
#include "app/src/model/plugin_list.h"
#include "app/src/model/provider_list.h"
#include "app/src/model/text.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/panel_text_fields.h"
#include "app/src/views/plugins/provider_commands.h"
#include "app/src/work/catalogue_requests.h"
#include "app/src/work/engine_catalogue_requests.h"
#include "app/src/work/panel_requests.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace app {

std::optional<ui::FocusHandle> panel_focus_target(Root& root, Overlay o, ui::Window& window) {
  const PanelFields& p = *root.view.panels;
  const HeldField* held = nullptr;
  if (o == Overlay::Providers)
    held = p.provider_key      ? &p.provider_key->held
           : p.provider_search ? &*p.provider_search
                               : nullptr;
  if (o == Overlay::Plugins && p.skills_filter) held = &*p.skills_filter;
  if (!held) return std::nullopt;
  return held->field.read(window.app()).focus_handle;
}

void load_panels_on_ready(Root& root) {
  reload_mcp_status(root);
  // The settings panel counts the same providers the overlay lists, so the list is there from
  // the start, not only once the overlay was opened.
  request_providers(root);
}

}  // namespace app

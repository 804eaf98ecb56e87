/*
 * Registers the application's actions, then gives the core a table of function pointers, so that
 * core code can call the dispatch, refresh and browser functions without naming them. They are
 * plain functions, so what they work on must come in as arguments.
 */
#include "app/src/wiring/wire_application.h"

#include "app/src/core/actions.h"
#include "app/src/core/feature_wiring.h"
#include "app/src/devtools/cdp.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/wiring/command_dispatch.h"
#include "app/src/wiring/refresh_state.h"

namespace app {

void wire_application() {
  register_application_actions();
  wire_features(FeatureWiring{.dispatch = &dispatch_kind,
                              .run = &run_in_window,
                              .refresh = &refresh_features,
                              .page_load = &send_page_load_events,
                              .tabs_changed = &emit_target_events,
                              .page_dialog = &send_page_dialog_events,
                              .session_deleted = &close_session_tabs});
}

}  // namespace app

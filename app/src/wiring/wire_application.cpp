#include "app/src/wiring/wire_application.h"

#include "app/src/core/feature_wiring.h"
#include "app/src/devtools/cdp.h"
#include "app/src/wiring/command_dispatch.h"
#include "app/src/wiring/refresh_state.h"

namespace app {

void wire_application() {
  wire_features(FeatureWiring{.dispatch = &dispatch_kind,
                              .run = &run_in_window,
                              .refresh = &refresh_features,
                              .page_load = &send_page_load_events,
                              .tabs_changed = &emit_target_events});
}

namespace {

// Every program that loads the wiring, each test among them, finds the core wired.
[[maybe_unused]] const bool kWired = (wire_application(), true);

}  // namespace

}  // namespace app

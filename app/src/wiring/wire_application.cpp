#include "app/src/wiring/wire_application.h"

#include "app/src/core/feature_wiring.h"
#include "app/src/wiring/command_dispatch.h"
#include "app/src/wiring/refresh_state.h"

namespace app {

void wire_application() {
  wire_features(FeatureWiring{&dispatch_kind, &run_in_window, &refresh_features});
}

namespace {

// Every program that loads the wiring, each test among them, finds the core wired.
[[maybe_unused]] const bool kWired = (wire_application(), true);

}  // namespace

}  // namespace app

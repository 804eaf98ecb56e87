#pragma once
// What only the wiring above every feature knows: the handler of each command kind, how a command
// run from the window is carried out around it, and what each feature brings up to date after a
// change. The wiring hands them to the core once, before the first command runs; the core and the
// features call `dispatch_in_frame`, `run_root_command` and `refresh_state`, which go through
// them, so no library below the wiring leaves a name for the wiring to fill.
#include "app/src/core/command_frame.h"

namespace app {

struct FeatureWiring {
  json::Value (*dispatch)(CommandFrame& frame, RootCommand& command) = nullptr;
  void (*run)(Root& root, RootCommand command, ui::Window& window, ui::Context<Root>& cx) = nullptr;
  void (*refresh)(Root& root) = nullptr;
};

void wire_features(const FeatureWiring& wiring);

}  // namespace app

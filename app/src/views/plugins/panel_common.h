#pragma once
// What the providers, plugins and MCP overlays' handlers share: the refusal while the engine is
// not ready, the engine client of the active project, and the keyboard asked into the overlay.
#include "app/src/core/overlays_state.h"
#include "app/src/model/app_model.h"
#include "quelvarine/src/blocking/blocking_client.h"

namespace app {

inline constexpr const char* kPanelNotReady = "The server is not ready yet.";

inline quelvarine::BlockingClient project_client(const quelvarine::BlockingClient& engine,
                                                 const AppModel& model) {
  return engine.with_directory(model.active_project);
}

inline void take_overlay_focus(OverlaySlot& slot) { slot.request = OverlayFocusMove::Take; }

}  // namespace app

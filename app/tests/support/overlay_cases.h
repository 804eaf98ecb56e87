#pragma once
// Every overlay but the palette, with what a person uses to open it: the tests that walk the
// overlays one by one take them from here, so that a new overlay joins each of those walks.
#include "app/src/model/overlay_records.h"
#include "app/src/model/root_command.h"

namespace apptest {

struct OverlayCase {
  const char* name;
  app::Overlay overlay;
  // The key that opens it, or none for the overlays opened from a menu or a pane.
  const char* keys;
  app::RootCommand open;
};

inline const OverlayCase kOverlays[] = {
    {"settings", app::Overlay::Settings, "ctrl-,", app::command::OpenSettings{}},
    {"history", app::Overlay::History, "ctrl-shift-h", app::command::OpenHistory{}},
    {"shortcuts", app::Overlay::Shortcuts, "ctrl-/", app::command::OpenShortcuts{}},
    {"plugins", app::Overlay::Plugins, "ctrl-shift-l", app::command::OpenPlugins{}},
    {"mcp", app::Overlay::Mcp, "ctrl-shift-m", app::command::OpenMcp{}},
    {"memory", app::Overlay::Memory, nullptr, app::command::OpenMemory{}},
    {"updates", app::Overlay::Updates, nullptr, app::command::OpenUpdates{}},
    {"remote", app::Overlay::Remote, "ctrl-shift-r", app::command::OpenRemote{}},
    {"providers", app::Overlay::Providers, nullptr, app::command::OpenProviders{}},
    {"schedules", app::Overlay::Schedules, "ctrl-shift-s", app::command::OpenSchedules{}},
};

}  // namespace apptest

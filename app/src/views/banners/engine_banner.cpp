#include "app/src/views/banners/engine_banner.h"

#include "app/src/core/root.h"
#include "app/src/views/banners/banner_strip.h"
#include "ui/src/ui.h"

namespace app {

ui::AnyElement render_engine_banner(const Root& root, const ViewColors& c) {
  const std::optional<EngineOutage>& outage = root.engine_outage;
  if (!outage) return ui::div();
  // Being started again is a wait, in the colour of a retry; given up is an error.
  const bool restarting = outage->restarting;
  return banner_row(banner_strip("engine-banner",
                                 restarting ? Icon::RotateCcw : Icon::TriangleAlert,
                                 restarting ? c.accent : c.danger, outage->text, c));
}

}  // namespace app

#pragma once
// The engine banner: shown while the engine is down, saying why and whether it is being started
// again. It goes when the engine is back.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

namespace app {

struct Root;

ui::AnyElement render_engine_banner(const Root& root, const ViewColors& c);

}  // namespace app

#pragma once
// How many sessions the palette offers among its ranked entries.
#include "app/src/model/palette_records.h"

#include <vector>

namespace app {

// The ranked entries with only the eight best-placed sessions; every command entry is kept.
std::vector<PaletteItem> limit_palette_sessions(std::vector<PaletteItem> ranked);

}  // namespace app

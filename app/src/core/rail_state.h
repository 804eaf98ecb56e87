#pragma once
// What the root keeps for the session rail beside the model: the folder whose rail record was
// last asked for (none asks again at the next refresh) and the record accepted for it, the
// session being compacted, whether the context section and the usage popover are open, and what
// each message adds to the context estimate and the paths the transcript created.
#include "app/src/model/rail_context.h"
#include "app/src/model/rail_transcript.h"

#include <optional>
#include <string>

namespace app {

struct RailState {
  std::optional<std::string> folder;
  std::optional<RailInfo> info;
  std::optional<std::string> compacting_session;
  bool context_open = false;
  bool usage_open = false;
  RailTranscript transcript;
};

}  // namespace app

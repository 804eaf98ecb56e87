#pragma once
// Compaction in the stand-in: the configuration's automatic-compaction section, which a
// configuration given at start replaces, and the event a summarised session sends.
#include "standin-engine/src/json.h"

namespace standin {

struct Call;

// {"auto": {"compactionThreshold": 150000}}
Json default_compaction();
// "session.compacted" for the session, to the clients of its folder.
void publish_compacted(Call& call, const Json& session);

}  // namespace standin

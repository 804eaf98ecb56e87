#pragma once
// A request for the state snapshot, answered once the snapshot is published.
#include "app/src/core/message_frame.h"

namespace app {

void handle_message(Root& root, message::Snapshot& m);

}  // namespace app

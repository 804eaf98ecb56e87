#pragma once
// A prompt sent to a rewound session first drops what the rewind hid: the messages from the
// rewind point on are removed (each announced with `message.removed`) and the mark is cleared.
#include "standin-engine/src/json.h"

namespace standin {

struct App;

// Changes `session` in place; a session without a `revert` is left alone.
void drop_reverted_messages(App& app, Json& session);

}  // namespace standin

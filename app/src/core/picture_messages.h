#pragma once
// A picture decoded off the UI thread: registered in the image store and kept in the cache.
#include "app/src/core/message_frame.h"

namespace app {

void handle_message(Root& root, message::PictureDecoded& m);

}  // namespace app

#pragma once
// A picture decoded off the UI thread: registered in the image store and kept in the cache.
#include "app/src/core/message_frame.h"

namespace app {

void handle_message(Root& root, message::PictureDecoded& m);

// The root render's first step with the pictures: the cache evicts, and while pictures remain
// a repaint comes 21 seconds later (one at a time), so an idle window still lets old ones go.
void prune_pictures_for_frame(Root& root, ui::Context<Root>& cx);

}  // namespace app

/*
 * Connects the picture cache to the root: decoder results arrive as messages and are stored, and a
 * render sweeps the cache first. The notifier has to be set before a picture is asked for, since
 * each job takes it along.
 */
#include "app/src/core/picture_messages.h"

#include "app/src/core/picture_cache.h"
#include "app/src/core/root.h"
#include "app/src/messages/posting_callbacks.h"
#include "ui/src/ui.h"

#include <chrono>
#include <functional>

namespace app {

void handle_message(Root& root, message::PictureDecoded& m) {
  store_decoded_picture(*root.view.pictures, std::move(m.result));
}

void prune_pictures_for_frame(Root& root, ui::Context<Root>& cx) {
  PictureCache& cache = *root.view.pictures;
  if (!cache.notifier) cache.notifier = std::bind_front(post_decoded_picture, root.sender);
  if (!sweep_picture_cache(cache, cx.app().now()) || cache.repaint_pending) return;
  // Keeps the frames drawn in the meantime from starting further timers.
  cache.repaint_pending = true;
  cx.timer(std::chrono::seconds(21), [](Root& r, ui::Context<Root>& c) {
      r.view.pictures->repaint_pending = false;
      c.notify();
    }).detach();
}

}  // namespace app

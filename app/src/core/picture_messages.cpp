#include "app/src/core/picture_messages.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

#include <chrono>

namespace app {

void handle_message(Root& root, message::PictureDecoded& m) {
  auto found = root.view.pictures->entries.find(m.key);
  // Only an entry still waiting takes the result; a picture that cannot be read stays failed,
  // and its views keep their placeholder.
  if (found == root.view.pictures->entries.end() ||
      found->second.state != CachedPicture::State::Decoding)
    return;
  if (!m.decoded) {
    found->second.state = CachedPicture::State::Failed;
    return;
  }
  found->second.image = ui::ImageStore::shared().add(std::move(*m.decoded));
  found->second.state = CachedPicture::State::Ready;
}

void prune_pictures_for_frame(Root& root, ui::Context<Root>& cx) {
  PictureCache& cache = *root.view.pictures;
  if (!prune_picture_cache(cache, cx.app().now()) || cache.repaint_pending) return;
  cache.repaint_pending = true;
  cx.timer(std::chrono::seconds(21), [](Root& r, ui::Context<Root>& c) {
      r.view.pictures->repaint_pending = false;
      c.notify();
    }).detach();
}

}  // namespace app

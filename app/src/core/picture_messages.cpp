#include "app/src/core/picture_messages.h"

#include "app/src/core/root.h"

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

}  // namespace app

#include "app/src/core/picture_cache.h"

#include "ui/src/img.h"

namespace app {

PictureCache::~PictureCache() {
  for (const auto& [key, entry] : entries)
    if (entry.state == CachedPicture::State::Ready) ui::ImageStore::shared().drop(entry.image);
}

}  // namespace app

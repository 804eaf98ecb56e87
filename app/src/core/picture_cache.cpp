#include "app/src/core/picture_cache.h"

#include "ui/src/img.h"

namespace app {

PictureCache::~PictureCache() {
  for (const auto& [key, entry] : entries)
    if (entry.state == CachedPicture::State::Ready) ui::ImageStore::shared().drop(entry.image);
}

bool prune_picture_cache(PictureCache& cache, ui::Instant now) {
  cache.now = now;
  const std::uint64_t before_last = cache.frame_count == 0 ? 0 : cache.frame_count - 1;
  std::erase_if(cache.entries, [&](const auto& kept) {
    const CachedPicture& p = kept.second;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - p.added).count();
    if (p.used_frame >= before_last || seconds <= 19) return false;
    if (p.state == CachedPicture::State::Ready) ui::ImageStore::shared().drop(p.image);
    return true;
  });
  ++cache.frame_count;
  return !cache.entries.empty();
}

CachedPicture& use_cached_picture(PictureCache& cache, const std::string& key, bool& added) {
  auto [entry, made] = cache.entries.try_emplace(key);
  added = made;
  if (made) entry->second.added = cache.now;
  entry->second.used_frame = cache.frame_count;
  return entry->second;
}

}  // namespace app

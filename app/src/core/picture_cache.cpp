#include "app/src/core/picture_cache.h"

#include "ui/src/img.h"
#include "ui/src/kept_layout.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>

namespace app {

PictureCache::~PictureCache() {
  if (decoder) decoder->close();
  for (const auto& [key, entry] : decoded) ui::ImageStore::shared().drop(entry.picture.image);
}

std::optional<DecodedPicture> cached_picture(PictureCache& cache,
                                             const quelvarine::PictureHandle& picture,
                                             PictureSizeClass size) {
  if (!picture) return std::nullopt;
  const PictureKey key{picture->number, size};
  if (auto found = cache.decoded.find(key); found != cache.decoded.end()) {
    found->second.last_use = cache.now;
    found->second.frame = cache.frame;
    // A row a list shows again without rendering it still uses its picture in each frame.
    ui::repeat_while_kept([&cache, key](ui::Window&) {
      if (auto kept = cache.decoded.find(key); kept != cache.decoded.end()) {
        kept->second.last_use = cache.now;
        kept->second.frame = cache.frame;
      }
    });
    return found->second.picture;
  }
  if (cache.failed.contains(key) || !cache.pending.insert(key).second) return std::nullopt;
  PictureJob job{picture, size, cache.notifier};
  if (cache.decoder && cache.decoder->send(job)) return std::nullopt;
  auto started = cache.start();
  if (!started) {
    std::fputs(fmt::format("cannot start the picture decoder: {}\n", started.error()).c_str(),
               stderr);
    cache.pending.erase(key);
    return std::nullopt;
  }
  cache.decoder = std::move(*started);
  cache.decoder->send(std::move(job));
  return std::nullopt;
}

void store_decoded_picture(PictureCache& cache, PictureDecodeResult result) {
  const PictureKey key{result.key, result.size};
  cache.pending.erase(key);
  if (!result.picture) {
    cache.failed.insert(key);
    return;
  }
  DecodedPicture decoded{0, result.picture->width, result.picture->height};
  decoded.image = ui::ImageStore::shared().add(std::move(*result.picture));
  auto [entry, made] = cache.decoded.try_emplace(key);
  if (!made) ui::ImageStore::shared().drop(entry->second.picture.image);
  entry->second = {decoded, cache.now, cache.frame};
}

bool evict_pictures(PictureCache& cache, ui::Instant now) {
  cache.now = now;
  const std::uint64_t previous = cache.frame == 0 ? 0 : cache.frame - 1;
  std::erase_if(cache.decoded, [&](const auto& kept) {
    const CachedPictureEntry& e = kept.second;
    if (e.frame >= previous || now - e.last_use < std::chrono::seconds(20)) return false;
    ui::ImageStore::shared().drop(e.picture.image);
    return true;
  });
  ++cache.frame;
  return !cache.decoded.empty();
}

}  // namespace app

/*
 * Hands out decoded pictures by key and keeps their memory within a budget. cached_picture returns
 * an entry or queues one decode; store_decoded_picture files the result and makes room past the
 * budget; sweep_picture_cache drops stale entries and opens the next pass. They share the pass
 * number: an entry whose frame equals cache.frame counts as on screen, and making room passes it
 * over.
 */
#include "app/src/core/picture_cache.h"

#include "ui/src/img.h"
#include "ui/src/kept_layout.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <iterator>

namespace app {

PictureCache::~PictureCache() {
  if (decoder) decoder->abandon();
  for (const auto& [key, entry] : decoded) ui::ImageStore::shared().drop(entry.picture.image);
}

std::optional<DecodedPicture> cached_picture(PictureCache& cache,
                                             const quelvarine::PictureHandle& picture,
                                             PictureSizeClass size) {
  if (!picture) return std::nullopt;
  const PictureKey key{picture->number, size};
  if (auto found = cache.decoded.find(key); found != cache.decoded.end()) {
    found->second.frame = cache.frame;
    // A row a list shows again without rendering it still uses its picture in each frame.
    ui::repeat_while_kept([&cache, key](ui::Window&) {
      // Looked up again by key, because the entry may have left the cache since the row was
      // rendered.
      if (auto kept = cache.decoded.find(key); kept != cache.decoded.end())
        kept->second.frame = cache.frame;
    });
    return found->second.picture;
  }
  if (cache.failed.contains(key) || cache.over_budget.contains(key) ||
      !cache.pending.insert(key).second)
    return std::nullopt;
  PictureJob job{picture, size, cache.notifier};
  // A copy is sent, so the job is still whole for a new decoder when this one does not take it.
  if (cache.decoder && cache.decoder->send(job)) return std::nullopt;
  auto started = cache.start();
  if (!started) {
    std::fputs(fmt::format("cannot start the picture decoder: {}\n", started.error()).c_str(),
               stderr);
    // Without this the key would stay pending and no later frame would try it again.
    cache.pending.erase(key);
    return std::nullopt;
  }
  cache.decoder = std::move(*started);
  cache.decoder->send(std::move(job));
  return std::nullopt;
}

namespace {

std::uint64_t bytes_of(const DecodedPicture& p) { return std::uint64_t(p.width) * p.height * 4; }

// Lets the entry go with its image; what waited for room may be asked for again.
void let_go(PictureCache& cache, std::map<PictureKey, CachedPictureEntry>::iterator entry) {
  ui::ImageStore::shared().drop(entry->second.picture.image);
  cache.held_bytes -= bytes_of(entry->second.picture);
  cache.decoded.erase(entry);
  cache.over_budget.clear();
}

// Past the budget, the entries not used in the last pass go, the least recently used (then the
// oldest) first. False when only pictures on screen are left and the budget is still passed.
bool make_room(PictureCache& cache, const PictureKey& keep) {
  // Four pictures of 4000 x 4000 hold 256000000 bytes, under the default budget of 268435456; a
  // fifth makes 320000000, and one entry that is not on screen has to go.
  while (cache.held_bytes > cache.budget) {
    auto victim = cache.decoded.end();
    for (auto it = cache.decoded.begin(); it != cache.decoded.end(); ++it) {
      const CachedPictureEntry& e = it->second;
      if (it->first == keep || e.frame >= cache.frame) continue;
      if (victim == cache.decoded.end() || e.frame < victim->second.frame ||
          (e.frame == victim->second.frame && e.stored < victim->second.stored))
        victim = it;
    }
    if (victim == cache.decoded.end()) return false;
    let_go(cache, victim);
  }
  return true;
}

}  // namespace

void store_decoded_picture(PictureCache& cache, PictureDecodeResult result) {
  const PictureKey key{result.key, result.size};
  cache.pending.erase(key);
  if (!result.picture) {
    cache.failed.insert(key);
    return;
  }
  // An entry being replaced gives its bytes back first, or held_bytes would count the key twice.
  if (auto old = cache.decoded.find(key); old != cache.decoded.end()) let_go(cache, old);
  DecodedPicture decoded{0, result.picture->width, result.picture->height};
  decoded.image = ui::ImageStore::shared().add(std::move(*result.picture));
  cache.decoded[key] = {decoded, cache.now, cache.frame};
  cache.held_bytes += bytes_of(decoded);
  if (make_room(cache, key)) return;
  let_go(cache, cache.decoded.find(key));
  // Inserted after let_go, which empties over_budget and would remove the key again.
  cache.over_budget.insert(key);
}

bool sweep_picture_cache(PictureCache& cache, ui::Instant now) {
  cache.now = now;
  for (auto it = cache.decoded.begin(); it != cache.decoded.end();) {
    const CachedPictureEntry& e = it->second;
    auto next = std::next(it);
    // Tested before the pass number advances, so an equal frame means the entry was used in the
    // previous pass. The next iterator is taken beforehand because let_go erases this one.
    if (e.frame < cache.frame && now - e.stored > std::chrono::seconds(19)) let_go(cache, it);
    it = next;
  }
  ++cache.frame;
  return !cache.decoded.empty();
}

}  // namespace app

#pragma once
// The decoded pictures the window draws, by picture id and size class. Rendering never decodes:
// a missing picture is queued once to the decoder thread and drawn when its result has come back
// (PictureDecoded). A picture not used in the last pass and stored more than 19 seconds ago is let
// go, and together the pictures hold at most kPictureCacheBudgetBytes: past it the least recently
// used of those not on screen go first.
#include "app/src/media/picture_decoder_thread.h"
#include "ui/src/executor.h"
#include "ui/src/paint.h"

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace app {

struct PictureKey {
  std::uint64_t id = 0;
  PictureSizeClass size = PictureSizeClass::Full;
  friend auto operator<=>(const PictureKey&, const PictureKey&) = default;
};

struct DecodedPicture {
  ui::ImageId image = 0;
  std::uint32_t width = 0, height = 0;
};

// What the decoded pictures may hold together (4 bytes a pixel).
inline constexpr std::uint64_t kPictureCacheBudgetBytes = 256ull << 20;

struct CachedPictureEntry {
  DecodedPicture picture;
  ui::Instant stored{};
  std::uint64_t frame = 0;  // the last pass that used it
};

struct PictureCache {
  PictureCache() = default;
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;
  // Closes the decoder's queue and frees the images it registered.
  ~PictureCache();

  std::shared_ptr<PictureJobQueue> decoder;
  std::map<PictureKey, CachedPictureEntry> decoded;
  std::set<PictureKey> pending;
  std::set<PictureKey> failed;
  // Decoded while the pictures on screen already held the budget: asked for again once one has
  // left the cache.
  std::set<PictureKey> over_budget;
  std::uint64_t held_bytes = 0;
  std::uint64_t budget = kPictureCacheBudgetBytes;
  PictureNotifier notifier;
  std::uint64_t frame = 0;
  ui::Instant now{};
  // A repaint that evicts again is on its way.
  bool repaint_pending = false;
  // How the decoder is started; a test may stand in a failing start.
  std::function<std::expected<std::shared_ptr<PictureJobQueue>, std::string>()> start =
      start_picture_decoder;
};

// The decoded picture ready to draw, or none this frame (queued, still decoding, or failed).
std::optional<DecodedPicture> cached_picture(PictureCache& cache,
                                             const quelvarine::PictureHandle& picture,
                                             PictureSizeClass size);

// A result from the decoder: stored (or the key marked failed) and no longer pending. Past the
// budget, pictures not used in the last pass leave, least recently used first; when only
// pictures on screen remain, the new one waits in `over_budget`.
void store_decoded_picture(PictureCache& cache, PictureDecodeResult result);

// Once per render pass: entries not used during the previous pass and stored more than 19 s
// before `now` leave the cache (their images leave the image store); the pass number advances.
// Tells whether pictures remain.
bool sweep_picture_cache(PictureCache& cache, ui::Instant now);

}  // namespace app

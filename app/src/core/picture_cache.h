#pragma once
// The decoded pictures the window draws, by picture id and size class. Rendering never decodes:
// a missing picture is queued once to the decoder thread and drawn when its result has come back
// (PictureDecoded); one not used for a frame and 20 seconds is let go.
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

struct CachedPictureEntry {
  DecodedPicture picture;
  ui::Instant last_use{};
  std::uint64_t frame = 0;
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

// A result from the decoder: stored (or the key marked failed) and no longer pending.
void store_decoded_picture(PictureCache& cache, PictureDecodeResult result);

// Once per render: entries used neither in the last frame nor in this one and unused for 20 s
// or more leave the cache (their images leave the image store); the frame number advances.
// Tells whether pictures remain.
bool evict_pictures(PictureCache& cache, ui::Instant now);

}  // namespace app

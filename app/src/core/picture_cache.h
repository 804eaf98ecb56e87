#pragma once
// The decoded pictures of the transcript, each decoded once off the UI thread and kept in the
// image store under the picture's process-unique number and the kind of view that asked.
#include "ui/src/executor.h"
#include "ui/src/paint.h"

#include <string>
#include <unordered_map>

namespace app {

struct CachedPicture {
  enum class State { Decoding, Ready, Failed } state = State::Decoding;
  ui::ImageId image = 0;  // when Ready
  // The frame that last drew it, and when it was first asked for.
  std::uint64_t used_frame = 0;
  ui::Instant added{};
};

struct PictureCache {
  PictureCache() = default;
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;
  // Frees the pictures it registered in the image store.
  ~PictureCache();
  std::unordered_map<std::string, CachedPicture> entries;
  // The frames counted by the pruning, the time of the current frame's pruning, and whether a
  // repaint that prunes again is on its way.
  std::uint64_t frame_count = 0;
  ui::Instant now{};
  bool repaint_pending = false;
};

// At each frame start: releases the pictures no frame drew since the one before last that were
// asked for at least 20 seconds ago (their images leave the image store), then counts the frame.
// Tells whether pictures remain.
bool prune_picture_cache(PictureCache& cache, ui::Instant now);
// Marks the picture under `key` drawn in this frame, making its entry when it is new.
CachedPicture& use_cached_picture(PictureCache& cache, const std::string& key, bool& added);

}  // namespace app

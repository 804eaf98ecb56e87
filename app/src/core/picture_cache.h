#pragma once
// The decoded pictures of the transcript, each decoded once off the UI thread and kept in the
// image store under the picture's process-unique number and the kind of view that asked.
#include "ui/src/paint.h"

#include <string>
#include <unordered_map>

namespace app {

struct CachedPicture {
  enum class State { Decoding, Ready, Failed } state = State::Decoding;
  ui::ImageId image = 0;  // when Ready
};

struct PictureCache {
  PictureCache() = default;
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;
  // Frees the pictures it registered in the image store.
  ~PictureCache();
  std::unordered_map<std::string, CachedPicture> entries;
};

}  // namespace app

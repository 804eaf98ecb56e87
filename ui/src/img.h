#pragma once
// Decoded pictures: BGRA frames (straight alpha, 4 bytes a pixel, rows packed) held by id until
// the owner drops them. The renderer reads them by id when it paints an image.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/src/paint.h"

namespace ui {

struct PictureFrame {
  std::vector<uint8_t> bgra;
  uint32_t delay_ms = 0;  // for animated pictures
};

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<PictureFrame> frames;  // at least one
  // Every alpha is 255 (the decoder knows it from the format): painted without premultiplying,
  // straight from these pixels.
  bool opaque = false;
};

class ImageStore {
 public:
  // The store of the UI thread.
  static ImageStore& shared();

  ImageId add(Picture picture);
  // Holds `picture` under `id` in place of what it held (id 0: under a new id), without a copy:
  // a picture that changes often (a page's frames) keeps one id.
  ImageId put(ImageId id, std::shared_ptr<const Picture> picture);
  // Frees the picture; painting its id afterwards draws nothing.
  void drop(ImageId id);
  const Picture* get(ImageId id) const;
  // The picture with a share of its ownership, for a painter that draws from its pixels in place.
  std::shared_ptr<const Picture> share(ImageId id) const;
  size_t size() const { return pictures_.size(); }

 private:
  std::unordered_map<ImageId, std::shared_ptr<const Picture>> pictures_;
  ImageId next_ = 1;
};

// Decodes PNG bytes (through cairo) into a one-frame picture.
std::expected<Picture, std::string> decode_png(std::span<const uint8_t> bytes);

}  // namespace ui

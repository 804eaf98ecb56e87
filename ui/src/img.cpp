/*
 * Keeps pictures in a map by id and turns PNG bytes into pictures that can be put there. Decoding
 * feeds cairo from memory through read_bytes, then rewrites its rows as packed BGRA with straight
 * alpha. Pictures are held by shared pointers, so one obtained through share outlives a drop of
 * its id.
 */
#include "ui/src/img.h"

#include <cairo.h>

#include <cstring>

namespace ui {

ImageStore& ImageStore::shared() {
  static ImageStore store;
  return store;
}

ImageId ImageStore::add(Picture picture) {
  ImageId id = next_++;
  pictures_.emplace(id, std::make_shared<const Picture>(std::move(picture)));
  return id;
}

ImageId ImageStore::put(ImageId id, std::shared_ptr<const Picture> picture) {
  // next_ starts at 1, so 0 is free to mean a picture that has no id yet.
  if (id == 0) id = next_++;
  pictures_[id] = std::move(picture);
  return id;
}

void ImageStore::drop(ImageId id) { pictures_.erase(id); }

// The pointer carries no ownership: a drop or put on this id can free the picture, so use share to
// hold on to it.
const Picture* ImageStore::get(ImageId id) const {
  auto found = pictures_.find(id);
  return found == pictures_.end() ? nullptr : found->second.get();
}

std::shared_ptr<const Picture> ImageStore::share(ImageId id) const {
  auto found = pictures_.find(id);
  return found == pictures_.end() ? nullptr : found->second;
}

namespace {

struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<Reader*>(closure);
  // `at` never passes the size, so the subtraction cannot wrap. A read longer than what is left
  // fails whole.
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::expected<Picture, std::string> decode_png(std::span<const uint8_t> bytes) {
  Reader reader{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read_bytes, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // cairo reports failure through an error surface rather than null, and it is released like any
    // other.
    cairo_surface_destroy(surface);
    return std::unexpected(std::string("the picture is not a readable PNG"));
  }
  cairo_surface_flush(surface);
  Picture picture;
  picture.width = uint32_t(cairo_image_surface_get_width(surface));
  picture.height = uint32_t(cairo_image_surface_get_height(surface));
  int stride = cairo_image_surface_get_stride(surface);
  bool has_alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  const uint8_t* data = cairo_image_surface_get_data(surface);
  PictureFrame frame;
  frame.bgra.resize(size_t(picture.width) * picture.height * 4);
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      // cairo may pad its rows, so the source advances by stride while the output advances by
      // width.
      const uint8_t* p = data + size_t(y) * stride + x * 4;
      uint8_t* out = frame.bgra.data() + (size_t(y) * picture.width + x) * 4;
      // Without an alpha channel the fourth byte means nothing, so 255 is used. Below, half of `a`
      // is added to round to nearest: a premultiplied 64 at alpha 128 gives (16320 + 64) / 128 =
      // 128.
      uint8_t a = has_alpha ? p[3] : 255;
      // cairo holds premultiplied colour; pictures are straight.
      for (int c = 0; c < 3; ++c)
        out[c] = a == 0 ? 0 : uint8_t(std::min(255, (p[c] * 255 + a / 2) / a));
      out[3] = a;
    }
  }
  picture.frames.push_back(std::move(frame));
  cairo_surface_destroy(surface);
  return picture;
}

}  // namespace ui

/*
 * Decodes with stb_image, whose implementation is compiled in here; STB_IMAGE_IMPLEMENTATION may
 * stand in only one source file of the program, or its functions are defined twice. The worker
 * posts PictureDecoded in every case, left without a picture on failure.
 */
#include "app/src/work/picture_decode.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb/stb_image.h>

#include <climits>
#include <memory>
#include <thread>

namespace app {

std::expected<ui::Picture, std::string> decode_picture_bytes(std::string_view bytes) {
  // stb_image takes the length as an int, so a larger size could not be passed on.
  if (bytes.empty() || bytes.size() > std::size_t(INT_MAX))
    return std::unexpected(std::string("the picture is empty or too large"));
  int width = 0, height = 0, channels = 0;
  // The last argument asks for four channels whatever the data holds, which the copy below relies
  // on. Of an animated GIF this call gives the first frame only. The deleter frees the pixels on
  // every return.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                            &width, &height, &channels, 4),
      stbi_image_free);
  if (!pixels || width <= 0 || height <= 0)
    return std::unexpected(std::string("the picture cannot be read"));
  ui::Picture picture;
  picture.width = uint32_t(width);
  picture.height = uint32_t(height);
  ui::PictureFrame frame;
  // A 2 by 3 picture gives 6 pixels and 24 bytes; pixel 1 takes bytes 4 to 7.
  const std::size_t count = std::size_t(width) * std::size_t(height);
  frame.bgra.resize(count * 4);
  const stbi_uc* in = pixels.get();
  for (std::size_t i = 0; i < count; ++i) {
    // RGBA in, BGRA out; both straight alpha.
    frame.bgra[i * 4 + 0] = in[i * 4 + 2];
    frame.bgra[i * 4 + 1] = in[i * 4 + 1];
    frame.bgra[i * 4 + 2] = in[i * 4 + 0];
    frame.bgra[i * 4 + 3] = in[i * 4 + 3];
  }
  picture.frames.push_back(std::move(frame));
  return picture;
}

void start_picture_decode(PictureHandle picture, std::string key, AppMessageSender sender) {
  std::thread([picture = std::move(picture), key = std::move(key), sender = std::move(sender)] {
    message::PictureDecoded decoded{.key = key};
    if (picture)
      if (auto result = decode_picture_bytes(picture->bytes)) decoded.decoded = std::move(*result);
    send_app_message(sender, std::move(decoded));
  }).detach();
}

}  // namespace app

#pragma once
// What a JPEG's headers say before any of it is decoded, read the way libjpeg-turbo reads them:
// the frame (its size and the sampling of each component) and whether the picture comes in
// several scans, for which the library keeps the coefficients of the whole frame, at whatever
// scale it decodes.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace app {

struct JpegComponent {
  std::uint8_t id = 0;
  std::uint8_t h = 1, v = 1;  // sampling factors, 1 to 4
};

struct JpegFrame {
  std::uint32_t width = 0, height = 0;
  std::vector<JpegComponent> components;
  bool progressive = false;
  std::uint32_t first_scan_components = 0;
};

// The frame libjpeg-turbo decodes from these bytes, read up to the first scan's header; none
// where the library refuses the headers for what this reads of them. The library may refuse
// more (its tables are not read here), never less.
std::optional<JpegFrame> read_jpeg_frame(std::string_view bytes);

// The bytes the library holds for the coefficients of the whole frame while it decodes a picture
// of several scans (progressive, or a first scan without every component); 0 for one scan.
std::uint64_t jpeg_coefficient_bytes(const JpegFrame& frame);

}  // namespace app

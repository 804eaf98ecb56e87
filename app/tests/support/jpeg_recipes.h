#pragma once
// JPEGs of every structure libjpeg-turbo reads, written through its own encoder: one scan or
// several (progressive, or one component a scan), Huffman or arithmetic coding, grey, colour or
// CMYK with any sampling of the first component; the frame of a JPEG made to claim another size;
// and what the library's own reader makes of a JPEG's headers.
#include "app/src/media/jpeg_frame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace apptest {

enum class JpegScans : std::uint8_t { One, Progressive, OneComponentEach };

struct JpegRecipe {
  std::uint32_t width = 16, height = 16;
  int components = 3;  // 1 grey, 3 colour (YCbCr), 4 CMYK
  // The sampling of the first component; the others are sampled 1 × 1.
  int h = 1, v = 1;
  JpegScans scans = JpegScans::One;
  bool arithmetic = false;
  unsigned restart_rows = 0;
  bool comment = false;  // a comment segment before the frame
};

// The picture the recipe describes, with detail in every component.
std::string jpeg_of(const JpegRecipe& recipe);

// Where the JPEG's start-of-frame segment begins (its FF), walking the segments before it; npos
// when there is none.
std::size_t jpeg_frame_offset(std::string_view jpeg);
// The JPEG with its start-of-frame segment claiming `width` × `height`.
std::string with_jpeg_size(std::string jpeg, std::uint16_t width, std::uint16_t height);

// The frame libjpeg's own header reader (jpeg_read_header) reads; none where it refuses it.
std::optional<app::JpegFrame> libjpeg_frame(std::string_view jpeg);

// Whether libjpeg starts decoding the picture (jpeg_start_decompress) with `max_memory` bytes
// for its large buffers: past them it would need a store on disk, which it does not have. None
// when it refuses the picture for another cause.
std::optional<bool> libjpeg_starts_within(std::string_view jpeg, long max_memory);

// The frame as text, to compare and to show: "16x16 progressive, 3 of 3 in the first scan:
// 1 2x2 2 1x1 3 1x1" (each component's id and sampling).
std::string describe(const app::JpegFrame& frame);

}  // namespace apptest

#include "app/tests/support/jpeg_recipes.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include <csetjmp>
#include <vector>

namespace apptest {

std::string jpeg_of(const JpegRecipe& recipe) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = recipe.width;
  c.image_height = recipe.height;
  c.input_components = recipe.components;
  c.in_color_space = recipe.components == 1   ? JCS_GRAYSCALE
                     : recipe.components == 4 ? JCS_CMYK
                                              : JCS_RGB;
  jpeg_set_defaults(&c);
  if (recipe.components == 4) jpeg_set_colorspace(&c, JCS_CMYK);
  jpeg_set_quality(&c, 80, TRUE);
  for (int i = 0; i < c.num_components; ++i) {
    c.comp_info[i].h_samp_factor = i == 0 ? recipe.h : 1;
    c.comp_info[i].v_samp_factor = i == 0 ? recipe.v : 1;
  }
  c.arith_code = recipe.arithmetic ? TRUE : FALSE;
  c.restart_in_rows = int(recipe.restart_rows);
  std::vector<jpeg_scan_info> scans(std::size_t(recipe.components));
  if (recipe.scans == JpegScans::Progressive) jpeg_simple_progression(&c);
  if (recipe.scans == JpegScans::OneComponentEach) {
    for (int i = 0; i < recipe.components; ++i) scans[std::size_t(i)] = {1, {i}, 0, 63, 0, 0};
    c.scan_info = scans.data();
    c.num_scans = recipe.components;
  }
  jpeg_start_compress(&c, TRUE);
  if (recipe.comment) {
    const char text[] = "a comment before the frame";
    jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(text), sizeof text - 1);
  }
  std::vector<JSAMPLE> row(std::size_t(recipe.width) * std::size_t(recipe.components));
  for (std::uint32_t y = 0; y < recipe.height; ++y) {
    for (std::uint32_t x = 0; x < recipe.width; ++x)
      for (int k = 0; k < recipe.components; ++k)
        row[std::size_t(x) * std::size_t(recipe.components) + std::size_t(k)] =
            JSAMPLE(x * 7 + y * 13 + std::uint32_t(k) * 50);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

std::size_t jpeg_frame_offset(std::string_view jpeg) {
  for (std::size_t at = 2; at + 4 <= jpeg.size();) {
    const auto marker = std::uint8_t(jpeg[at + 1]);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return at;
    at += 2 + (std::size_t(std::uint8_t(jpeg[at + 2])) << 8 | std::uint8_t(jpeg[at + 3]));
  }
  return std::string_view::npos;
}

std::string with_jpeg_size(std::string jpeg, std::uint16_t width, std::uint16_t height) {
  const std::size_t at = jpeg_frame_offset(jpeg);
  if (at == std::string::npos || at + 9 > jpeg.size()) return jpeg;
  const char size[4] = {char(height >> 8), char(height & 255), char(width >> 8), char(width & 255)};
  jpeg.replace(at + 5, 4, size, 4);
  return jpeg;
}

namespace {

// libjpeg's errors end in a jump back to the reader; its warnings are not printed.
struct QuietErrors {
  jpeg_error_mgr manager{};
  std::jmp_buf back{};
};

jpeg_error_mgr* quiet(QuietErrors& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = [](j_common_ptr info) {
    std::longjmp(reinterpret_cast<QuietErrors*>(info->err)->back, 1);
  };
  errors.manager.emit_message = [](j_common_ptr, int) {};
  errors.manager.output_message = [](j_common_ptr) {};
  return &errors.manager;
}

// The steps that may end in libjpeg's jump keep nothing with a destructor in this frame: the
// caller makes and frees what it needs.
bool read_header(jpeg_decompress_struct& d, std::string_view jpeg, QuietErrors& errors) {
  if (setjmp(errors.back)) return false;
  jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(jpeg.data()),
               static_cast<unsigned long>(jpeg.size()));
  return jpeg_read_header(&d, TRUE) == JPEG_HEADER_OK;
}

bool start(jpeg_decompress_struct& d, QuietErrors& errors) {
  if (setjmp(errors.back)) return false;
  return jpeg_start_decompress(&d) == TRUE;
}

}  // namespace

std::optional<app::JpegFrame> libjpeg_frame(std::string_view jpeg) {
  jpeg_decompress_struct d{};
  QuietErrors errors;
  d.err = quiet(errors);
  jpeg_create_decompress(&d);
  std::optional<app::JpegFrame> frame;
  if (read_header(d, jpeg, errors)) {
    frame.emplace();
    frame->width = d.image_width;
    frame->height = d.image_height;
    frame->progressive = d.progressive_mode != 0;
    frame->first_scan_components = std::uint32_t(d.comps_in_scan);
    for (int i = 0; i < d.num_components; ++i)
      frame->components.push_back({std::uint8_t(d.comp_info[i].component_id),
                                   std::uint8_t(d.comp_info[i].h_samp_factor),
                                   std::uint8_t(d.comp_info[i].v_samp_factor)});
  }
  jpeg_destroy_decompress(&d);
  return frame;
}

std::optional<bool> libjpeg_starts_within(std::string_view jpeg, long max_memory) {
  jpeg_decompress_struct d{};
  QuietErrors errors;
  d.err = quiet(errors);
  jpeg_create_decompress(&d);
  std::optional<bool> started;
  if (read_header(d, jpeg, errors)) {
    d.mem->max_memory_to_use = max_memory;
    if (start(d, errors)) {
      started = true;
    } else if (errors.manager.msg_code == JERR_NO_BACKING_STORE) {
      started = false;
    }
  }
  jpeg_destroy_decompress(&d);
  return started;
}

std::string describe(const app::JpegFrame& frame) {
  std::string text = fmt::format("{}x{} {}, {} of {} in the first scan:", frame.width, frame.height,
                                 frame.progressive ? "progressive" : "sequential",
                                 frame.first_scan_components, frame.components.size());
  for (const app::JpegComponent& c : frame.components)
    text += fmt::format(" {} {}x{}", c.id, c.h, c.v);
  return text;
}

}  // namespace apptest

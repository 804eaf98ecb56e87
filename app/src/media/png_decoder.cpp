// PNG through libpng. A picture that is not interlaced is decoded row by row: each row goes
// straight into the kept buffer, or into the shrinker when the picture is shown smaller, so a
// large picture shown small never holds its full size. An interlaced picture revisits its rows
// and is decoded whole (within the work limit) before it is shrunk.
#include "app/src/media/picture_codecs.h"
#include "app/src/media/picture_shrink.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <optional>

namespace app::codecs {

namespace {

// What libpng may allocate for one chunk it keeps, and how many it keeps.
constexpr png_alloc_size_t kChunkLimit = 16u << 20;
constexpr png_uint_32 kChunkCacheLimit = 1000;

struct PngSource {
  std::string_view bytes;
  std::size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->bytes.size() - source->at < n) png_error(png, "the PNG ends early");
  std::memcpy(out, source->bytes.data() + source->at, n);
  source->at += n;
}

void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// RGBA to BGRA in place, a word at a time (libpng's own swap is a byte loop several times
// slower).
void swap_red_blue(png_bytep row, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint32_t v;
    std::memcpy(&v, row + i * 4, 4);
    v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
    std::memcpy(row + i * 4, &v, 4);
  }
}
void quiet_warning(png_structp, png_const_charp) {}

// The rows' destination: either every row's place in a whole picture, or one row handed on.
struct RowSink {
  std::uint8_t* whole = nullptr;  // rows packed, for a picture not shrunk or interlaced
  std::uint8_t* row = nullptr;    // one row, given to `shrinker` after each
  RowShrinker* shrinker = nullptr;
};

// The steps that may end in libpng's error jump. Nothing here has a destructor: the jump only
// leaves libpng's own frames and this one, and the caller frees what it made.
// An interlaced picture's passes each fill in rows of the whole picture.
bool read_rows(png_structp png, png_uint_32 w, png_uint_32 h, int passes, const RowSink& sink) {
  if (setjmp(png_jmpbuf(png))) return false;
  const std::size_t stride = std::size_t(w) * 4;
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < h; ++y) {
      png_bytep target = sink.shrinker ? sink.row : sink.whole + stride * y;
      png_read_row(png, target, nullptr);
      if (pass + 1 < passes) continue;
      swap_red_blue(target, w);
      if (sink.shrinker) sink.shrinker->push(target);
    }
  return true;
}

// The header, and the transforms that make every PNG 8-bit BGRA: false on a damaged header.
bool read_header(png_structp png, png_infop info, png_uint_32& w, png_uint_32& h, int& passes,
                 bool& has_alpha) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int depth = 0, color = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
  has_alpha = (color & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == std::size_t(w) * 4;
}

}  // namespace

DecodeResult decode_png(std::string_view bytes, const DecodeGoal& goal) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (!png) return std::unexpected("the PNG decoder cannot start");
  png_infop info = png_create_info_struct(png);
  struct Closer {
    png_structp& png;
    png_infop& info;
    ~Closer() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  } closer{png, info};
  if (!info) return std::unexpected("the PNG decoder cannot start");
  // The picture's own size is checked against the limits below, not libpng's.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_chunk_malloc_max(png, kChunkLimit);
  png_set_chunk_cache_max(png, kChunkCacheLimit);
  // Every side chunk but the transparency is skipped unread, a piece at a time: libpng would
  // allocate what a text, a suggested palette or a camera's data claims to hold (up to 2 GB)
  // before reading it, and only warns past the chunk limit.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  PngSource source{bytes};
  png_set_read_fn(png, &source, read_bytes);

  png_uint_32 w = 0, h = 0;
  int passes = 1;
  bool has_alpha = false;
  if (!read_header(png, info, w, h, passes, has_alpha))
    return std::unexpected("the PNG cannot be read");
  const PictureBox natural{w, h};
  const PictureBox shown = TRY(goal_size(natural, goal));
  // libpng keeps two source rows of up to 8 bytes a pixel; the shrinker a row of floats.
  TRY_VOID(within_work_limit(std::uint64_t(w) * 32, goal));
  const std::size_t stride = std::size_t(w) * 4;
  const bool shrinking = shown.width != w || shown.height != h;

  if (passes > 1) {
    TRY_VOID(within_work_limit(std::uint64_t(stride) * h, goal));
    Decoded whole{natural, std::vector<std::uint8_t>(stride * h), !has_alpha};
    if (!read_rows(png, w, h, passes, RowSink{whole.bgra.data()}))
      return std::unexpected("the PNG cannot be decoded");
    return shrink_decoded(std::move(whole), shown);
  }
  Decoded out{shown, std::vector<std::uint8_t>(std::size_t(shown.width) * shown.height * 4),
              !has_alpha};
  std::vector<std::uint8_t> row(shrinking ? stride : 0);
  std::optional<RowShrinker> shrinker;
  if (shrinking) shrinker.emplace(natural, shown, out.bgra.data());
  const RowSink sink{out.bgra.data(), row.data(), shrinker ? &*shrinker : nullptr};
  if (!read_rows(png, w, h, 1, sink)) return std::unexpected("the PNG cannot be decoded");
  return out;
}

}  // namespace app::codecs

// The picture decoder under hostile bytes, run under the sanitizers: valid pictures of every
// format (and of their variants: progressive, grey, CMYK, interlaced, palette, 16-bit, alpha) are
// damaged in many small ways and decoded at every size class. Nothing may crash, read or write
// out of bounds, or come back larger than its limits. The number of inputs and the seed come from
// QV_FUZZ_INPUTS and QV_FUZZ_SEED, so a longer run is the same test with other numbers. Inputs
// that once broke a decoder are kept in tests/data/picture-fuzz/ and replayed. The JPEG header
// check is held to libjpeg's own reading of the same damaged headers.
#include "app/src/media/jpeg_frame.h"
#include "app/src/media/picture_decoder.h"
#include "app/tests/support/jpeg_recipes.h"
#include "app/tests/support/media_fixtures.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <spng.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// What comes back must hold what it claims and keep within the limits; a picture that breaks
// that aborts, as the sanitizers do for a fault of memory, and leaves the input beside the run
// (to be kept in tests/data/picture-fuzz/ once its fault is mended).
struct Checker {
  std::string_view input;
  void operator()(bool holds, const char* what) const {
    if (holds) return;
    const fs::path kept = fs::temp_directory_path() / fmt::format("picture-fuzz-{}", ::getpid());
    std::ofstream(kept, std::ios::binary) << input;
    std::fprintf(stderr, "picture fuzz: %s; the input is in %s\n", what, kept.c_str());
    std::abort();
  }
};

void decode_fuzzed_picture(std::string_view bytes, unsigned choice) {
  const Checker check{bytes};
  const auto size = static_cast<app::PictureSizeClass>(choice % 4);
  if (auto picture = app::decode_picture(bytes, size)) {
    check(picture->width > 0 && picture->height > 0, "a picture without pixels");
    check(std::uint64_t(picture->width) * picture->height <= app::kShownPictureMaxPixels,
          "a picture past the limit of pixels");
    if (auto box = app::picture_box_of(size))
      check(picture->width <= box->width && picture->height <= box->height,
            "a picture larger than its box");
    check(picture->frames.size() == 1, "not one frame");
    check(picture->frames[0].bgra.size() == std::size_t(picture->width) * picture->height * 4,
          "pixels that are not the picture's size");
    if (picture->opaque)
      for (std::size_t i = 3; i < picture->frames[0].bgra.size(); i += 4)
        check(picture->frames[0].bgra[i] == 255, "an opaque picture with alpha");
  }
  if (choice % 8 == 7)
    if (auto rgba = app::decode_raster_rgba(bytes))
      check(rgba->rgba.size() == std::size_t(rgba->width) * rgba->height * 4,
            "raster pixels that are not the picture's size");
}

// A picture with detail, so that every decoder has work beyond one colour.
std::vector<std::uint8_t> pattern(std::uint32_t w, std::uint32_t h, int channels) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * channels);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        px[(std::size_t(y) * w + x) * channels + c] = std::uint8_t(x * 7 + y * 13 + c * 50);
  return px;
}

std::string jpeg(std::uint32_t w, std::uint32_t h, int format, int subsampling, int flags) {
  const int channels = tjPixelSize[format];
  auto px = pattern(w, h, channels);
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  std::string bytes;
  if (tjCompress2(tj, px.data(), int(w), 0, int(h), format, &out, &size, subsampling, 80, flags) ==
      0)
    bytes.assign(reinterpret_cast<const char*>(out), size);
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

// A PNG of any colour type and depth through libspng's encoder (a palette of 16 colours).
std::string png(std::uint32_t w, std::uint32_t h, std::uint8_t color_type, std::uint8_t depth) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{w, h, depth, color_type, 0, 0, 0};
  spng_set_ihdr(ctx, &ihdr);
  const int samples = color_type == 2 ? 3 : color_type == 4 ? 2 : color_type == 6 ? 4 : 1;
  if (color_type == 3) {
    spng_plte plte{};
    plte.n_entries = 16;
    for (int i = 0; i < 16; ++i)
      plte.entries[i] = {std::uint8_t(i * 16), 40, std::uint8_t(255 - i)};
    spng_set_plte(ctx, &plte);
    spng_trns trns{};
    trns.n_type3_entries = 4;
    for (int i = 0; i < 4; ++i) trns.type3_alpha[i] = std::uint8_t(i * 60);
    spng_set_trns(ctx, &trns);
  }
  const std::size_t row = (std::size_t(w) * samples * depth + 7) / 8;
  std::vector<std::uint8_t> pixels = pattern(std::uint32_t(row), h, 1);
  if (color_type == 3)
    for (auto& b : pixels) b &= depth == 8 ? 0x0F : 0xFF;
  std::string bytes;
  if (spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) ==
      0) {
    std::size_t size = 0;
    int err = 0;
    void* out = spng_get_png_buffer(ctx, &size, &err);
    if (out) bytes.assign(static_cast<const char*>(out), size);
    std::free(out);
  }
  spng_ctx_free(ctx);
  return bytes;
}

std::string webp(std::uint32_t w, std::uint32_t h, bool lossless) {
  auto px = pattern(w, h, 4);
  std::uint8_t* out = nullptr;
  const std::size_t size = lossless
                               ? WebPEncodeLosslessRGBA(px.data(), int(w), int(h), int(w * 4), &out)
                               : WebPEncodeRGBA(px.data(), int(w), int(h), int(w * 4), 70, &out);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

std::string tiff(std::uint32_t w, std::uint32_t h) {
  const fs::path path = fs::temp_directory_path() / fmt::format("fuzz-seed-{}.tif", ::getpid());
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
  auto px = pattern(w, h, 3);
  for (std::uint32_t y = 0; y < h; ++y) TIFFWriteScanline(t, px.data() + std::size_t(y) * w * 3, y);
  TIFFClose(t);
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  fs::remove(path);
  return bytes;
}

std::vector<std::string> seeds() {
  std::ifstream interlaced(std::string(QV_TEST_DATA) + "/interlaced-7x5.png", std::ios::binary);
  return {
      jpeg(13, 7, TJPF_RGB, TJSAMP_420, 0),
      jpeg(200, 150, TJPF_RGB, TJSAMP_422, 0),
      jpeg(40, 24, TJPF_RGB, TJSAMP_444, TJFLAG_PROGRESSIVE),
      jpeg(17, 9, TJPF_GRAY, TJSAMP_GRAY, 0),
      jpeg(16, 16, TJPF_CMYK, TJSAMP_444, 0),
      apptest::png_bytes(13, 7),
      apptest::png_rgba_bytes(120, 90, 10, 200, 30, 100),
      std::string{std::istreambuf_iterator<char>(interlaced), {}},
      png(11, 5, 3, 4),
      png(21, 6, 3, 8),
      png(9, 9, 0, 1),
      png(10, 4, 6, 16),
      png(7, 3, 4, 8),
      apptest::bmp_bytes(9, 5),
      webp(20, 10, false),
      webp(12, 12, true),
      tiff(10, 6),
      // A GIF of 2 × 2 with a transparent colour.
      std::string("GIF89a\x02\x00\x02\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff"
                  "\x21\xf9\x04\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x02\x00\x02"
                  "\x00\x00\x02\x03\x0c\x10\x05\x00\x3b",
                  44),
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20"><circle cx="10" cy="10" r="8" fill="#0a0"/></svg>)",
  };
}

// splitmix64: the same inputs for the same seed, on every machine.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n ? std::size_t(next() % n) : 0; }
};

// One to eight damages: bits flipped, bytes set to values decoders trip on, runs removed,
// repeated or inserted, the end cut off, and sizes in the header (the first 64 bytes) replaced.
std::string damaged(std::string bytes, Random& r) {
  static constexpr std::uint8_t kEdges[] = {0, 1, 0x7f, 0x80, 0xfe, 0xff};
  const std::size_t count = 1 + r.below(8);
  for (std::size_t i = 0; i < count && !bytes.empty(); ++i) {
    const std::size_t at = r.below(bytes.size());
    switch (r.below(8)) {
      case 0: bytes[at] = char(bytes[at] ^ (1 << r.below(8))); break;
      case 1: bytes[at] = char(kEdges[r.below(std::size(kEdges))]); break;
      case 2: bytes[at] = char(r.next()); break;
      case 3: bytes.erase(at, 1 + r.below(std::min<std::size_t>(64, bytes.size() - at))); break;
      case 4: {
        const std::size_t n = 1 + r.below(std::min<std::size_t>(64, bytes.size() - at));
        bytes.insert(r.below(bytes.size() + 1), bytes.substr(at, n));
        break;
      }
      case 5: bytes.insert(at, std::string(1 + r.below(16), char(r.next()))); break;
      case 6: bytes.resize(at); break;
      default: {
        const std::size_t head = r.below(std::min<std::size_t>(64, bytes.size()));
        const std::uint32_t v = r.below(2) ? std::uint32_t(r.next()) : 0xFFFFu >> r.below(16);
        for (std::size_t k = 0; k < 2 + 2 * r.below(2) && head + k < bytes.size(); ++k)
          bytes[head + k] = char(v >> (8 * k));
      }
    }
  }
  return bytes;
}

std::uint64_t from_env(const char* name, std::uint64_t otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : otherwise;
}

TEST(PictureFuzz, DamagedPicturesOfEveryFormatDecodeOrAreRefusedWithinTheirLimits) {
  const auto corpus = seeds();
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    ASSERT_FALSE(corpus[i].empty()) << "seed " << i;
    EXPECT_TRUE(app::decode_picture(corpus[i], app::PictureSizeClass::Full)) << "seed " << i;
  }
  Random random{from_env("QV_FUZZ_SEED", 1)};
  const std::uint64_t inputs = from_env("QV_FUZZ_INPUTS", 5000);
  for (std::uint64_t n = 0; n < inputs; ++n) {
    const std::string input = damaged(corpus[random.below(corpus.size())], random);
    decode_fuzzed_picture(input, unsigned(random.next()));
  }
}

// One of the things a marker walk trips on, somewhere in the headers: bytes that are no marker,
// padding, stuffed zeros, parameterless markers, segments empty or shorter than their length,
// a second start or an early end, or a marker of any code with any length.
std::string marker_damaged(std::string bytes, Random& r) {
  static const std::string_view kPieces[] = {
      "junk",
      "\xFF\xFF",
      {"\xFF\0", 2},
      "\xFF\xD5",
      "\xFF\x01",
      "\xFF\xD8",
      "\xFF\xD9",
      {"\xFF\xE3\0\x02", 4},
      {"\xFF\xFE\0\x01", 4},
      {"\xFF\xDD\0\x04\0\x01", 6},
  };
  const std::size_t at = r.below(std::min<std::size_t>(bytes.size(), 1024) + 1);
  if (r.below(2)) {
    bytes.insert(at, kPieces[r.below(std::size(kPieces))]);
  } else {
    const std::uint32_t length = r.below(4) ? std::uint32_t(r.below(8)) : std::uint32_t(r.next());
    const char marker[4] = {'\xFF', char(r.next()), char(length >> 8), char(length)};
    bytes.insert(at, marker, 2 + 2 * r.below(2));
  }
  return bytes;
}

TEST(PictureFuzz, TheJpegHeaderCheckReadsTheFrameLibjpegReads) {
  using apptest::JpegScans;
  const apptest::JpegRecipe recipes[] = {
      {13, 7, 3, 2, 2},
      {8, 8, 1},
      {9, 17, 4},
      {20, 12, 3, 1, 1, JpegScans::Progressive},
      {11, 11, 3, 2, 1, JpegScans::Progressive, false, 0, true},
      {12, 5, 4, 1, 1, JpegScans::Progressive},
      {10, 14, 3, 1, 2, JpegScans::OneComponentEach},
      {16, 9, 3, 2, 2, JpegScans::Progressive, true},
      {15, 15, 3, 1, 1, JpegScans::One, true, 1, true},
  };
  std::vector<std::string> corpus;
  for (const auto& r : recipes) corpus.push_back(apptest::jpeg_of(r));
  Random random{from_env("QV_FUZZ_SEED", 1)};
  const std::uint64_t inputs = from_env("QV_FUZZ_INPUTS", 5000);
  for (std::uint64_t n = 0; n < inputs; ++n) {
    std::string input = corpus[random.below(corpus.size())];
    for (std::size_t k = 1 + random.below(3); k > 0; --k)
      input = random.below(2) ? marker_damaged(std::move(input), random)
                              : damaged(std::move(input), random);
    const Checker check{input};
    const auto ours = app::read_jpeg_frame(input);
    if (ours) app::jpeg_coefficient_bytes(*ours);
    if (const auto library = apptest::libjpeg_frame(input)) {
      check(ours.has_value(), "a frame the library reads and the check does not");
      check(apptest::describe(*ours) == apptest::describe(*library),
            "a frame read otherwise than the library reads it");
    }
  }
}

TEST(PictureFuzz, InputsThatOnceBrokeADecoderAreRefusedOrDecoded) {
  const fs::path kept = fs::path(QV_TEST_DATA) / "picture-fuzz";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kept, ec)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    for (unsigned choice = 0; choice < 8; ++choice) decode_fuzzed_picture(bytes, choice);
  }
}

}  // namespace

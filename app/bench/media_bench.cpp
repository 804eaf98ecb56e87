// Pictures and documents: a 4000 × 3000 JPEG decoded at full size and as a thumbnail, each beside
// libjpeg-turbo alone decoding it at full size or at the DCT scale the thumbnail starts from
// (goals: within 1.2× and 1.3×), and a large PNG beside libpng alone (goal: within 1.2×); each
// pair runs interleaved, round by round, and reports the median of their ratios. stb_image, the
// decoder these replaced, is measured beside them. The memory a 494 KB PNG of 11,000² pixels takes
// when it is shown as a thumbnail and at full size (it took the application from 63 to 588 MB); 60
// PDF pages drawn by pdftoppm and loaded beside pdftoppm alone; and the frames of a transcript of
// 200 sent pictures while it scrolls (goal: p95 under 8 ms).
#include "app/bench/support/bench_window.h"
#include "app/bench/support/peer_rounds.h"
#include "app/src/core/picture_cache.h"
#include "app/src/media/file_media.h"
#include "app/src/media/picture_decoder.h"
#include "platform/src/process.h"
#include "quelvarine/tests/support/test_env.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <png.h>
#include <turbojpeg.h>

// stb_image whole, as the decoder these replaced, kept to this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

namespace {

void append_to(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), std::size_t(size));
}

// A 4000 × 3000 photograph-like picture: smooth colour with some detail.
std::vector<unsigned char> photo_rgb(int w, int h) {
  std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(std::size_t(y) * w + x) * 3];
      p[0] = static_cast<unsigned char>(x * 255 / w);
      p[1] = static_cast<unsigned char>(y * 255 / h);
      p[2] = static_cast<unsigned char>(128 + 100 * std::sin((x + y) / 40.0));
    }
  return rgb;
}

const std::string& big_jpeg() {
  static const std::string bytes = [] {
    std::string out;
    stbi_write_jpg_to_func(append_to, &out, 4000, 3000, 3, photo_rgb(4000, 3000).data(), 90);
    return out;
  }();
  return bytes;
}

// A 2000 × 1500 screenshot-like PNG.
const std::string& big_png() {
  static const std::string bytes = [] {
    const int w = 2000, h = 1500;
    std::vector<unsigned char> rgb = photo_rgb(w, h);
    for (int y = 0; y < h; ++y)
      if ((y / 20) % 3 == 0) std::memset(&rgb[std::size_t(y) * w * 3], 240, std::size_t(w) * 3);
    std::string out;
    stbi_write_png_to_func(append_to, &out, w, h, 3, rgb.data(), w * 3);
    return out;
  }();
  return bytes;
}

double ms_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Ours and the peer, one after the other in every round; the median ratio and each median.
void against_peer(benchmark::State& state, const std::function<void()>& ours,
                  const std::function<void()>& peer) {
  appbench::PeerRounds rounds;
  for (auto _ : state) {
    const double a = ms_of(ours), b = ms_of(peer);
    rounds.add(a, b);
  }
  rounds.report(state, "ours");
}

// libjpeg-turbo alone: the header, then the picture into a buffer of its own, at `scale`.
void turbojpeg_alone(const std::string& jpeg, tjscalingfactor scale) {
  tjhandle tj = tjInitDecompress();
  const auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
  int w = 0, h = 0, sub = 0, cs = 0;
  tjDecompressHeader3(tj, data, jpeg.size(), &w, &h, &sub, &cs);
  const int sw = TJSCALED(w, scale), sh = TJSCALED(h, scale);
  auto* out = static_cast<unsigned char*>(std::malloc(std::size_t(sw) * sh * 4));
  tjDecompress2(tj, data, jpeg.size(), out, sw, 0, sh, TJPF_BGRA, 0);
  benchmark::DoNotOptimize(out);
  std::free(out);
  tjDestroy(tj);
}

// libpng alone: every row of the picture as RGBA into a buffer of its own.
struct PngSource {
  const std::string* bytes;
  std::size_t at = 8;
};
void libpng_alone(const std::string& png) {
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  PngSource source{&png};
  png_set_read_fn(p, &source, [](png_structp ps, png_bytep out, png_size_t n) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(ps));
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
  });
  png_set_sig_bytes(p, 8);
  png_read_info(p, info);
  png_set_expand(p);
  png_set_strip_16(p);
  png_set_gray_to_rgb(p);
  png_set_filler(p, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(p, info);
  const png_uint_32 w = png_get_image_width(p, info), h = png_get_image_height(p, info);
  auto* out = static_cast<unsigned char*>(std::malloc(std::size_t(w) * h * 4));
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = out + std::size_t(y) * w * 4;
  png_read_image(p, rows.data());
  benchmark::DoNotOptimize(out);
  std::free(out);
  png_destroy_read_struct(&p, &info, nullptr);
}

void stb_alone(const std::string& bytes) {
  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          int(bytes.size()), &w, &h, &n, 4);
  benchmark::DoNotOptimize(pixels);
  stbi_image_free(pixels);
}

void JpegFullSizeAgainstTurboJpeg(benchmark::State& state) {
  const std::string& jpeg = big_jpeg();
  against_peer(
      state,
      [&] { benchmark::DoNotOptimize(app::decode_picture(jpeg, app::PictureSizeClass::Full)); },
      [&] {
        turbojpeg_alone(jpeg, {1, 1});
      });
}
BENCHMARK(JpegFullSizeAgainstTurboJpeg)->Unit(benchmark::kMillisecond)->Iterations(15);

// 4000 × 3000 into the thumbnail's 88 × 60: libjpeg-turbo's 1/8 scale is 500 × 375.
void JpegThumbnailAgainstTurboJpegScaled(benchmark::State& state) {
  const std::string& jpeg = big_jpeg();
  against_peer(
      state,
      [&] {
        benchmark::DoNotOptimize(app::decode_picture(jpeg, app::PictureSizeClass::Thumbnail));
      },
      [&] {
        turbojpeg_alone(jpeg, {1, 8});
      });
}
BENCHMARK(JpegThumbnailAgainstTurboJpegScaled)->Unit(benchmark::kMillisecond)->Iterations(30);

// libjpeg-turbo's smallest scale at which the picture still covers `want` on both sides, the
// scale a size class's decode starts from.
tjscalingfactor covering_scale(int w, int h, app::PictureBox want) {
  int n = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&n);
  tjscalingfactor best{1, 1};
  for (int i = 0; i < n; ++i) {
    const tjscalingfactor f = factors[i];
    if (f.num > f.denom || TJSCALED(w, f) < int(want.width) || TJSCALED(h, f) < int(want.height))
      continue;
    if (TJSCALED(w, f) * TJSCALED(h, f) < TJSCALED(w, best) * TJSCALED(h, best)) best = f;
  }
  return best;
}

// Each size class of the 4000 × 3000 JPEG beside libjpeg-turbo alone decoding it at the scale the
// class starts from (for the thumbnail, the goal's own pair above): what the shrink after the
// scaled decode adds.
void JpegSizeClassAgainstTurboJpegScaled(benchmark::State& state) {
  const auto size = static_cast<app::PictureSizeClass>(state.range(0));
  const std::string& jpeg = big_jpeg();
  const tjscalingfactor scale =
      covering_scale(4000, 3000, app::shown_picture_size({4000, 3000}, size));
  state.counters["scale"] = double(scale.num) / scale.denom;
  against_peer(
      state, [&] { benchmark::DoNotOptimize(app::decode_picture(jpeg, size)); },
      [&] { turbojpeg_alone(jpeg, scale); });
}
BENCHMARK(JpegSizeClassAgainstTurboJpegScaled)
    ->ArgName("class")
    ->Arg(int(app::PictureSizeClass::Medium))
    ->Arg(int(app::PictureSizeClass::Large))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

void PngFullSizeAgainstLibpng(benchmark::State& state) {
  const std::string& png = big_png();
  against_peer(
      state,
      [&] { benchmark::DoNotOptimize(app::decode_picture(png, app::PictureSizeClass::Full)); },
      [&] { libpng_alone(png); });
}
BENCHMARK(PngFullSizeAgainstLibpng)->Unit(benchmark::kMillisecond)->Iterations(15);

// The decoder these replaced, on the same pictures, against the same peers.
void StbJpegAgainstTurboJpeg(benchmark::State& state) {
  const std::string& jpeg = big_jpeg();
  against_peer(
      state, [&] { stb_alone(jpeg); },
      [&] {
        turbojpeg_alone(jpeg, {1, 1});
      });
}
BENCHMARK(StbJpegAgainstTurboJpeg)->Unit(benchmark::kMillisecond)->Iterations(15);

void StbPngAgainstLibpng(benchmark::State& state) {
  const std::string& png = big_png();
  against_peer(
      state, [&] { stb_alone(png); }, [&] { libpng_alone(png); });
}
BENCHMARK(StbPngAgainstLibpng)->Unit(benchmark::kMillisecond)->Iterations(15);

void DecodeJpegForClass(benchmark::State& state) {
  const auto size = static_cast<app::PictureSizeClass>(state.range(0));
  const std::string& jpeg = big_jpeg();
  for (auto _ : state) benchmark::DoNotOptimize(app::decode_picture(jpeg, size));
}
BENCHMARK(DecodeJpegForClass)
    ->ArgName("class")
    ->Arg(0)
    ->Arg(2)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

// The process's peak of resident memory since the last reset, in KiB.
std::uint64_t peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::strtoull(line.c_str() + 6, nullptr, 10);
  return 0;
}
std::uint64_t rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::strtoull(line.c_str() + 6, nullptr, 10);
  return 0;
}

// An 11,000² PNG of one colour, 494 KB: how much more memory its decode takes at its peak.
void HugePngPeakMemory(benchmark::State& state) {
  const auto size = static_cast<app::PictureSizeClass>(state.range(0));
  static const std::string png = [] {
    const int side = 11000;
    std::vector<unsigned char> grey(std::size_t(side) * side, 200);
    std::string out;
    stbi_write_png_compression_level = 9;
    stbi_write_png_to_func(append_to, &out, side, side, 1, grey.data(), side);
    return out;
  }();
  double peak_mib = 0;
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::uint64_t before = rss_kib();
    auto picture = app::decode_picture(png, size);
    peak_mib = std::max(peak_mib, double(peak_rss_kib() - before) / 1024);
    benchmark::DoNotOptimize(picture);
  }
  state.counters["file_kb"] = double(png.size()) / 1000;
  state.counters["peak_mib"] = peak_mib;
}
BENCHMARK(HugePngPeakMemory)
    ->ArgName("class")
    ->Arg(0)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

std::string sixty_page_pdf(const std::filesystem::path& folder) {
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  for (int i = 0; i < 60; ++i) kids += fmt::format("{}{} 0 R", i ? " " : "", 3 + i);
  objects.push_back(fmt::format("<< /Type /Pages /Kids [{}] /Count 60 >>", kids));
  for (int i = 0; i < 60; ++i)
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  const std::size_t xref = out.size();
  out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  for (std::size_t o : offsets) out += fmt::format("{:010d} 00000 n \n", o);
  out += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n",
                     objects.size() + 1, xref);
  const auto path = folder / "sixty.pdf";
  std::ofstream(path, std::ios::binary) << out;
  return path.string();
}

void PdfPagesDrawnAndLoaded(benchmark::State& state) {
  if (!app::find_pdftoppm()) return state.SkipWithError("pdftoppm is not installed");
  qvtest::TempDir dir;
  const std::string pdf = sixty_page_pdf(dir.path());
  for (auto _ : state) {
    auto pages = app::load_file_media(pdf, app::FileKind::Pdf, "sixty.pdf");
    if (!pages || pages->size() != 60) return state.SkipWithError("the pages were not drawn");
  }
}
BENCHMARK(PdfPagesDrawnAndLoaded)->Unit(benchmark::kMillisecond)->Iterations(5);

void PdftoppmAlone(benchmark::State& state) {
  const auto program = app::find_pdftoppm();
  if (!program) return state.SkipWithError("pdftoppm is not installed");
  qvtest::TempDir dir;
  const std::string pdf = sixty_page_pdf(dir.path());
  for (auto _ : state) {
    auto ran = platform::run_process(platform::ChildCommand{
        *program, {"-png", "-r", "110", "-l", "60", pdf, (dir.path() / "page").string()}});
    if (!ran || !ran->status.success()) return state.SkipWithError("pdftoppm failed");
  }
}
BENCHMARK(PdftoppmAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// 200 user messages, each sending one picture, and a short answer after each.
struct PictureWindow : appbench::BenchWindow {
  PictureWindow() {
    app::Root& r = root();
    app::AppModel& m = r.model;
    m.settings.notifications = false;
    m.sessions.push_back(app::SessionEntry{.id = "ses_pictures", .title = "Pictures"});
    m.active_session_id = "ses_pictures";
    const std::string png = [] {
      // A 320 × 240 picture, drawn once and shared by value.
      int w = 320, h = 240;
      std::vector<unsigned char> rgb(std::size_t(w) * h * 3, 90);
      std::string out;
      stbi_write_png_to_func(
          [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                                   std::size_t(size));
          },
          &out, w, h, 3, rgb.data(), w * 3);
      return out;
    }();
    for (int i = 0; i < 200; ++i) {
      quelvarine::transcript::FilePart file;
      file.mime = "image/png";
      file.filename = fmt::format("shot-{}.png", i);
      file.picture = quelvarine::make_picture("image/png", png);
      m.transcript.push_back(app::TranscriptMessage{
          fmt::format("msg_u{:04d}", i), "user", {app::TextPart{"what is this?"}, file}, {}, 0});
      m.transcript.push_back(app::TranscriptMessage{
          fmt::format("msg_a{:04d}", i), "assistant", {app::TextPart{"A grey picture."}}, {}, 0});
    }
    frame();
  }
  // Frames until every picture on screen is decoded.
  void settle() {
    for (int i = 0; i < 400 && !root().view.pictures->pending.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      frame();
    }
  }
};

void FrameOfPicturesWhileScrolling(benchmark::State& state) {
  PictureWindow w;
  w.settle();
  std::vector<double> frames;
  int step = 0;
  for (auto _ : state) {
    const float dy = (step++ / 60) % 2 ? -120.0f : 120.0f;
    const auto start = std::chrono::steady_clock::now();
    w.window().scroll("transcript", {ui::px(0), ui::px(dy)});
    w.frame();
    frames.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  appbench::report_p95(state, frames);
}
BENCHMARK(FrameOfPicturesWhileScrolling)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace

// Pictures and documents: a 4000 × 3000 JPEG decoded for each size class beside stb_image
// decoding it alone; 60 PDF pages drawn by pdftoppm and loaded beside pdftoppm alone; and the
// frames of a transcript of 200 sent pictures while it scrolls (goal: p95 under 8 ms).
#include "app/bench/support/bench_window.h"
#include "app/src/media/file_media.h"
#include "app/src/media/picture_decoder.h"
#include "platform/src/process.h"
#include "quelvarine/tests/support/test_env.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <fstream>
#include <thread>

namespace {

// A 4000 × 3000 JPEG of smooth colour with some detail, as a photograph would have.
const std::string& big_jpeg() {
  static const std::string bytes = [] {
    const int w = 4000, h = 3000;
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned char* p = &rgb[(std::size_t(y) * w + x) * 3];
        p[0] = static_cast<unsigned char>(x * 255 / w);
        p[1] = static_cast<unsigned char>(y * 255 / h);
        p[2] = static_cast<unsigned char>(128 + 100 * std::sin((x + y) / 40.0));
      }
    std::string out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
          static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), std::size_t(size));
        },
        &out, w, h, 3, rgb.data(), 90);
    return out;
  }();
  return bytes;
}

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

void DecodeJpegWithStbAlone(benchmark::State& state) {
  const std::string& jpeg = big_jpeg();
  for (auto _ : state) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(jpeg.data()),
                                            int(jpeg.size()), &w, &h, &n, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}
BENCHMARK(DecodeJpegWithStbAlone)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();

// The updates' two costly proofs, each beside the floor it stands on: a 200 MB package streamed
// from a loopback server through its SHA-256 digest into its file, beside reading the same bytes
// and dropping them; and a signed feed proved with Ed25519 and read, beside reading its JSON.
#include <benchmark/benchmark.h>

#include "app/src/core/posting_callbacks.h"
#include "app/src/update/feed.h"
#include "app/src/update/update_download.h"
#include "app/src/work/update_http.h"
#include "app/tests/update_publisher.h"
#include "json/src/reader.h"

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPackageBytes = 200u << 20;

const std::string& package_bytes() {
  static const std::string bytes = [] {
    std::string b(kPackageBytes, '\0');
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 131) >> 7);
    return b;
  }();
  return bytes;
}

// Serves the package in pieces, as a real download arrives, without copying it whole per answer.
updatetest::Loopback& package_server() {
  static updatetest::Loopback server{[](httplib::Server& s) {
    s.Get("/pkg", [](const auto&, httplib::Response& res) {
      res.set_content_provider(package_bytes().size(), "application/octet-stream",
                               [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 sink.write(package_bytes().data() + offset,
                                            std::min<std::size_t>(length, 1 << 20));
                                 return true;
                               });
    });
  }};
  return server;
}

app::FeedPackage package_entry() {
  app::FeedPackage p;
  p.os = "linux";
  p.arch = "x64";
  p.name = "quelvarine-setup-0.2.0.run";
  p.url = package_server().url("/pkg");
  p.size = package_bytes().size();
  SHA256(reinterpret_cast<const unsigned char*>(package_bytes().data()), package_bytes().size(),
         p.sha256.data());
  return p;
}

void DownloadThroughDigest(benchmark::State& state) {
  const app::FeedPackage package = package_entry();
  const fs::path folder = fs::temp_directory_path() / "quelvarine-update-bench";
  // The figures go nowhere but a channel nobody reads: at most a hundred a download.
  auto channel = ui::channel<app::AppMessage>();
  app::ProgressSink progress(channel.first, 0);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(folder);  // else the complete earlier download is only proved again
    fs::create_directories(folder);
    state.ResumeTiming();
    auto path = app::download_update_package(package, folder, progress);
    if (!path) state.SkipWithError(path.error().c_str());
  }
  fs::remove_all(folder);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
}
BENCHMARK(DownloadThroughDigest)->Unit(benchmark::kMillisecond)->UseRealTime();

void DownloadDropped(benchmark::State& state) {
  const std::string url = package_server().url("/pkg");
  for (auto _ : state) {
    std::uint64_t total = 0;
    app::UpdateGet get;
    get.url = url;
    get.on_answer = [](long, std::optional<std::uint64_t>) { return std::optional<std::string>(); };
    get.on_body = [&total](std::string_view piece) {
      total += piece.size();
      return std::optional<std::string>();
    };
    auto answer = app::update_get(get);
    if (!answer || total != kPackageBytes) state.SkipWithError("the package did not arrive whole");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
}
BENCHMARK(DownloadDropped)->Unit(benchmark::kMillisecond)->UseRealTime();

// A feed of a release with five packages, signed by a key of the benchmark's own.
struct SignedFeed {
  updatetest::Publisher publisher;
  std::string release;
  std::string body;
  SignedFeed() {
    release = R"({"product":"quelvarine-desktop","version":"0.2.0","notes":"Faster start-up.",)"
              R"("page":"https://quelvarine.example/releases/0.2.0","files":[)";
    const char* systems[] = {"linux", "linux", "windows", "macos", "macos"};
    for (int i = 0; i < 5; ++i) {
      if (i > 0) release += ",";
      release += updatetest::package_entry(
          systems[i], "x64", "setup", "quelvarine-setup-" + std::to_string(i),
          "https://quelvarine.example/pkg/" + std::to_string(i), std::string(64, 'a'), 1000000 + i);
    }
    release += "]}";
    body = updatetest::signed_feed(publisher, release);
  }
};

void FeedProvedAndRead(benchmark::State& state) {
  const SignedFeed feed;
  const std::vector<std::string> keys{feed.publisher.key()};
  for (auto _ : state) {
    auto release = app::read_update_feed(feed.body, keys);
    if (!release) state.SkipWithError(release.error().c_str());
    benchmark::DoNotOptimize(release);
  }
}
BENCHMARK(FeedProvedAndRead)->Unit(benchmark::kMicrosecond);

// The JSON read of the same feed: its envelope, then the signed text inside it.
void FeedJsonRead(benchmark::State& state) {
  const SignedFeed feed;
  for (auto _ : state) {
    auto envelope = json::parse(feed.body);
    auto release = json::parse(feed.release);
    benchmark::DoNotOptimize(envelope);
    benchmark::DoNotOptimize(release);
  }
}
BENCHMARK(FeedJsonRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

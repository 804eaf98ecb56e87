// The updates' two costly proofs, each beside the floor it stands on: a 200 MB package streamed
// from a loopback server through its SHA-256 digest into its file, beside reading the same bytes
// and dropping them, and beside the two programs that do its two halves alone on the same bytes
// (`openssl dgst -sha256` of a file, `dd bs=1M conv=fsync` of it into another), interleaved in
// one run so that their ratio holds on a busy machine; and a signed feed proved with Ed25519 and
// read, beside reading its JSON.
#include <benchmark/benchmark.h>

#include "app/src/http/update_http.h"
#include "app/src/messages/posting_callbacks.h"
#include "app/src/update/feed.h"
#include "app/src/update/update_download.h"
#include "app/tests/update_publisher.h"
#include "json/src/reader.h"
#include "platform/src/process.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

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
  const app::DownloadProgress report =
      std::bind_front(&app::ProgressSink::report_progress, &progress);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(folder);  // else the complete earlier download is only proved again
    fs::create_directories(folder);
    state.ResumeTiming();
    auto path = app::download_update_package(package, folder, report);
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

// The package's bytes in a file of their own, read back from the page cache by the peers.
const fs::path& package_file() {
  static const fs::path path = [] {
    const fs::path p = fs::temp_directory_path() / "quelvarine-update-bench-package";
    std::ofstream(p, std::ios::binary).write(package_bytes().data(), package_bytes().size());
    return p;
  }();
  return path;
}

double seconds_of(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run_peer(benchmark::State& state, platform::ChildCommand command) {
  command.out = platform::Stdio::Null;
  auto ran = platform::run_process(command);
  if (!ran || !ran->status.success()) state.SkipWithError("a peer program failed");
}

double median(std::vector<double> v) {
  std::ranges::sort(v);
  return v[v.size() / 2];
}

// One round is the download, the digest program and the copy program, one after the other; the
// counters are each one's median and the download's ratio to the slower peer.
void DownloadBesidePeers(benchmark::State& state) {
  const app::FeedPackage package = package_entry();
  const fs::path folder = fs::temp_directory_path() / "quelvarine-update-bench";
  const fs::path copy = folder.string() + "-copy";
  auto channel = ui::channel<app::AppMessage>();
  app::ProgressSink progress(channel.first, 0);
  const app::DownloadProgress report =
      std::bind_front(&app::ProgressSink::report_progress, &progress);
  const std::string input = "if=" + package_file().string();
  std::vector<double> download, digest, dd;
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::remove(copy);
    download.push_back(seconds_of([&] {
      if (!app::download_update_package(package, folder, report))
        state.SkipWithError("the download failed");
    }));
    digest.push_back(seconds_of([&] {
      run_peer(state, {"openssl", {"dgst", "-sha256", package_file().string()}});
    }));
    dd.push_back(seconds_of([&] {
      run_peer(state, {"dd", {input, "of=" + copy.string(), "bs=1M", "conv=fsync", "status=none"}});
    }));
  }
  fs::remove_all(folder);
  fs::remove(copy);
  const double slower_peer = std::max(median(digest), median(dd));
  state.counters["download_ms"] = median(download) * 1000;
  state.counters["openssl_ms"] = median(digest) * 1000;
  state.counters["dd_ms"] = median(dd) * 1000;
  state.counters["ratio"] = median(download) / slower_peer;
}
BENCHMARK(DownloadBesidePeers)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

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

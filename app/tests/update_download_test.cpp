// The package download against a loopback server: a good package proved and kept, an earlier
// complete download reused without the network, and every refusal (too large, too short, wrong
// digest, a Content-Length of another size, an HTTP error, a redirect off the address rule)
// with its sentence and no ".part" file left behind; the names packages are kept under; and the
// start-up housekeeping of the download folder.
#include "app/src/update/update_download.h"

#include <gtest/gtest.h>

#include "app/src/messages/posting_callbacks.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/tests/update_publisher.h"
#include "quelvarine/tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// SHA256 writes exactly 32 bytes through the pointer it is given, so the array must keep that
// size.
std::array<std::uint8_t, 32> digest_of(std::string_view bytes) {
  std::array<std::uint8_t, 32> d{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), d.data());
  return d;
}

// Binary mode keeps the bytes as stored, so the result can be compared with body_. A file that
// cannot be opened reads as an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sends `body` in chunks with no Content-Length, so that only its bytes tell its size.
void send_chunked(httplib::Response& res, std::string body) {
  // The provider runs after the handler has returned, so the lambda has to own the body; a
  // reference to the parameter would dangle.
  res.set_chunked_content_provider("application/octet-stream",
                                   [body = std::move(body)](std::size_t, httplib::DataSink& sink) {
                                     sink.write(body.data(), body.size());
                                     // Ends the chunked response. Without it the provider would be
                                     // called again and send the body once more.
                                     sink.done();
                                     return true;
                                   });
}

class UpdateDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    body_ = std::string(600'000, 'q');  // more than two chunks
    // Breaks up the run of 'q' so that chunks written in the wrong place or twice change the
    // digest. Every 997th byte takes the low byte of its index: at 997 that is 229.
    for (std::size_t i = 0; i < body_.size(); i += 997) body_[i] = static_cast<char>(i);
  }
  // Digest and size describe body_ whatever the url, so a path that serves anything else must be
  // refused. The name climbs out of the folder on purpose; the tests expect the file at folder_ /
  // "quelvarine-setup.run".
  app::FeedPackage package(const std::string& url) const {
    return {
        "linux",          "x64",       app::PackageKind::Setup, "../../quelvarine-setup.run", url,
        digest_of(body_), body_.size()};
  }
  // Downloads from `path` of the server; the percentages posted go to `seen`.
  std::expected<fs::path, std::string> get(const std::string& path) {
    seen_.clear();
    auto [sender, receiver] = ui::channel<app::AppMessage>();
    app::ProgressSink sink(sender, 7);
    auto path_got =
        app::download_update_package(package(server_.url(path)), folder_,
                                     std::bind_front(&app::ProgressSink::report_progress, &sink));
    // The download has returned by now, so the messages can be drained without waiting. An update
    // event other than UpdateProgress makes std::get throw, which fails the test.
    while (auto m = receiver.try_recv())
      seen_.push_back(
          std::get<app::UpdateProgress>(app::get<app::message::Update>(*m).event).percent);
    return path_got;
  }
  bool part_left() const {
    // With the error code a missing folder gives an empty iteration instead of an exception, so a
    // download refused before the folder exists counts as leaving no part.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_, ec))
      if (e.path().extension() == ".part") return true;
    return false;
  }

  qvtest::TempDir dir_;
  fs::path folder_ = dir_.path() / "updates" / "0.2.0";
  std::string body_;
  std::vector<std::uint64_t> seen_;
  // Atomic because the handlers run on the server's threads. Only /good counts, whether asked
  // directly or through /moved.
  std::atomic<int> hits_{0};
  // Declared last so that it is destroyed first, before body_ and hits_, which its handlers use
  // through this.
  updatetest::Loopback server_{[this](httplib::Server& s) {
    s.Get("/good", [this](const auto&, httplib::Response& res) {
      ++hits_;
      res.set_content(body_, "application/octet-stream");
    });
    s.Get("/moved", [](const auto&, httplib::Response& res) { res.set_redirect("/good"); });
    s.Get("/away",
          [](const auto&, httplib::Response& res) { res.set_redirect("http://example.org/good"); });
    // One byte too many, 600,001 in all, and no Content-Length to give it away: the refusal has to
    // come from counting the bytes received.
    s.Get("/larger",
          [this](const auto&, httplib::Response& res) { send_chunked(res, body_ + "x"); });
    s.Get("/short", [this](const auto&, httplib::Response& res) {
      send_chunked(res, body_.substr(0, 1000));
    });
    s.Get("/wrong", [this](const auto&, httplib::Response& res) {
      std::string other = body_;
      // Flips one bit and keeps the size, so only the digest can tell this body from the right
      // one.
      other[5] ^= 1;
      res.set_content(other, "application/octet-stream");
    });
    // set_content sends a Content-Length of 3, so the refusal can name that size; /short declares
    // none and is found out only when the bytes stop.
    s.Get("/length", [](const auto&, httplib::Response& res) { res.set_content("abc", "x"); });
    s.Get("/gone", [](const auto&, httplib::Response& res) { res.status = 404; });
  }};
};

TEST_F(UpdateDownload, AProvedPackageIsKeptAndReusedWithoutTheNetwork) {
  auto path = get("/moved");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, folder_ / "quelvarine-setup.run");
  EXPECT_EQ(read_file(*path), body_);
  EXPECT_FALSE(part_left());
  ASSERT_FALSE(seen_.empty());
  EXPECT_EQ(seen_.back(), 100u);
  // The mask leaves only the permission bits: the owner may read, write and enter, and group and
  // others have no access.
  EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all)
      << "the folder a package waits in is the user's own";

  // /gone answers 404, so success here can only come from the kept file. Its progress is the
  // single report of 100.
  path = get("/gone");  // a complete file is proved and reused: the address is never asked
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(seen_, (std::vector<std::uint64_t>{100}));
  EXPECT_EQ(hits_, 1);

  // The right size with a wrong digest is fetched again.
  {
    std::string spoiled = body_;
    spoiled[0] ^= 1;
    // The temporary stream closes at the end of this statement, so the spoiled bytes are on disk
    // before the next download looks at them.
    std::ofstream(*path, std::ios::binary | std::ios::trunc) << spoiled;
  }
  ASSERT_TRUE(get("/good"));
  EXPECT_EQ(hits_, 2);
  EXPECT_EQ(read_file(*path), body_);
}

TEST_F(UpdateDownload, EveryRefusalSaysWhyAndLeavesNoPart) {
  const std::string size = std::to_string(body_.size());
  struct Case {
    std::string path;
    std::string error;
  };
  for (const Case& c : {
           Case{"/larger", "The download is larger than the update feed says"},
           Case{"/short", "The download stopped after 1000 of " + size + " bytes"},
           Case{"/wrong",
                "The download's SHA-256 doesn't match the update feed, so it was not installed"},
           Case{"/length", "The download is 3 bytes, not the " + size + " the update feed says"},
           Case{"/gone", "The download answered HTTP 404"},
           Case{"/away",
                "Cannot download the update: a redirect to a refused address: "
                "http://example.org/good"},
       }) {
    const auto path = get(c.path);
    ASSERT_FALSE(path) << c.path;
    EXPECT_EQ(path.error(), c.error) << c.path;
    EXPECT_FALSE(part_left()) << c.path;
    // This also guards the next case: a package left here would be reused, and the server's answer
    // would never be seen.
    EXPECT_FALSE(fs::exists(folder_ / "quelvarine-setup.run")) << c.path;
  }
  auto plain = package("http://example.org/q");
  EXPECT_EQ(
      app::download_update_package(plain, folder_, [](std::uint64_t, std::uint64_t) {}).error(),
      "The update's URL is not HTTPS: http://example.org/q");
  // Comes last because the cases above need the server. Only the start of the message is compared,
  // as the rest depends on how the connection fails.
  server_.stop();
  EXPECT_TRUE(get("/good").error().starts_with("Cannot download the update: "));
}

// A name keeps only its last path part, without leading dots, spaces or brackets; when nothing
// remains, as with "./.././/", it becomes update.bin. A version folder is the bare number filled
// up to three parts, so "0.2" gives 0.2.0, and text that is no version gives no name.
TEST(UpdateFiles, NamesAndVersionFolders) {
  for (const auto& [name, kept] : std::vector<std::pair<std::string, std::string>>{
           {"../../x.exe", "x.exe"},
           {"./.././/", "update.bin"},
           {"quelvarine setup (1).run", "quelvarinesetup1.run"},
           {"...hidden", "hidden"},
       })
    EXPECT_EQ(app::download_file_name(name), kept) << name;
  EXPECT_EQ(app::version_folder_name("v1.2.3+/../.."), "1.2.3");
  EXPECT_EQ(app::version_folder_name("0.2"), "0.2.0");
  EXPECT_FALSE(app::version_folder_name("../x"));

  qvtest::TempDir home;
  qvtest::ScopedEnv env({{"XDG_DATA_HOME", (home.path() / "data").string()}});
  EXPECT_EQ(app::update_download_folder(), home.path() / "data" / "quelvarine-desktop" / "updates");
}

// With 0.1.3 running, the folders 0.1.2 and 0.1.3 go and the newer ones stay; "notes" is not a
// version, so it is left alone. A status file holding 0 reports nothing, while the 3 in 0.3.0 is
// told as a failure, with the log path formed from q.run.status as q.log.
TEST(UpdateFiles, HousekeepingKeepsOnlyNewerVersionsAndTellsAFailedInstall) {
  qvtest::TempDir dir;
  for (const char* name : {"0.1.2", "0.1.3", "0.2.0", "0.3.0", "notes"})
    fs::create_directories(dir.path() / name);
  std::ofstream(dir.path() / "0.1.2" / "old.run") << "x";
  std::ofstream(dir.path() / "0.2.0" / "q.run.status") << "0\n";
  std::ofstream(dir.path() / "0.3.0" / "q.run.status") << "3\n";
  const auto failed = app::check_update_downloads(dir.path(), "0.1.3");
  EXPECT_FALSE(fs::exists(dir.path() / "0.1.2"));
  EXPECT_FALSE(fs::exists(dir.path() / "0.1.3"));
  EXPECT_TRUE(fs::exists(dir.path() / "0.2.0"));
  EXPECT_TRUE(fs::exists(dir.path() / "notes"));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->version, "0.3.0");
  EXPECT_EQ(failed->log, dir.path() / "0.3.0" / "q.log");
  EXPECT_FALSE(app::check_update_downloads(dir.path(), "0.1.3")) << "a failure is told once";

  // A link is removed, never what it points to.
  fs::create_directories(dir.path() / "kept");
  std::ofstream(dir.path() / "kept" / "f") << "x";
  fs::create_directory_symlink(dir.path() / "kept", dir.path() / "0.0.1");
  (void)app::check_update_downloads(dir.path(), "0.1.3");
  // symlink_status looks at the link itself. A plain exists would follow it, and would also report
  // a link whose target had been deleted as gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "0.0.1")));
  EXPECT_TRUE(fs::exists(dir.path() / "kept" / "f"));
  EXPECT_FALSE(app::remove_path(dir.path() / "missing"));
}

}  // namespace

// The signed release feed: a feed signed with a key of the test's own is proved, read and checked
// field by field; every refusal says why in its one sentence; the GET keeps to its address rule,
// its status, its size cap and its redirects; and the shared rules (versions, addresses, hex).
#include "app/src/http/update_http.h"
#include "app/src/update/feed.h"
#include "app/src/values/app_version.h"

#include <gtest/gtest.h>

#include "app/tests/update_publisher.h"
#include "quelvarine/tests/support/test_env.h"

namespace {

using updatetest::envelope;
using updatetest::json_string;
using updatetest::Publisher;
using updatetest::signature;

constexpr std::string_view kDigest =
    "ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789";

std::string package(std::string_view kind = "setup", std::string_view size = "1024",
                    std::string_view url = "https://example.org/q.exe",
                    std::string_view sha = kDigest) {
  return R"({"os":"windows","arch":"x64","kind":")" + std::string(kind) +
         R"(","name":"q.exe","url":")" + std::string(url) + R"(","sha256":")" + std::string(sha) +
         R"(","size":)" + std::string(size) + "}";
}

std::string release(std::string_view fields_after_product =
                        R"("version":"  v1.4 ","notes":"   ","page":"http://example.org")",
                    std::string_view files = "") {
  const std::string list = files.empty() ? package() : std::string(files);
  return R"({"product":"quelvarine-desktop",)" + std::string(fields_after_product) +
         R"(,"files":[)" + list + "]}";
}

class UpdateFeed : public ::testing::Test {
 protected:
  std::string signed_feed(const std::string& text) {
    return updatetest::signed_feed(publisher_, text);
  }
  std::expected<app::FeedRelease, std::string> read(std::string_view body) {
    return app::read_update_feed(body, {"not base64", publisher_.key()});
  }
  Publisher publisher_;
};

TEST_F(UpdateFeed, ASignedFeedIsReadWithItsTrimsAndDrops) {
  const auto feed = read(signed_feed(release()));
  ASSERT_TRUE(feed) << feed.error();
  EXPECT_EQ(feed->version, "v1.4");
  EXPECT_EQ(app::parse_version(feed->version), (app::Version{1, 4, 0}));
  EXPECT_FALSE(feed->notes) << "notes of only spaces";
  EXPECT_FALSE(feed->page) << "a page that is not https";
  ASSERT_EQ(feed->packages.size(), 1u);
  EXPECT_EQ(feed->packages[0].kind, app::PackageKind::Setup);
  EXPECT_EQ(feed->packages[0].sha256[0], 0xAB);
  EXPECT_EQ(feed->packages[0].size, 1024u);

  // A first signature that does not decode is passed over for the next one.
  const std::string text = release();
  EXPECT_TRUE(read(envelope(text, signature(publisher_.keyid(), "%%%") + "," +
                                      signature(publisher_.keyid(), publisher_.sign(text)))));
  // Fields may come by position.
  EXPECT_TRUE(read(R"([)" + json_string(text) + "," + "[" +
                   signature(publisher_.keyid(), publisher_.sign(text)) + "]]"));
}

TEST_F(UpdateFeed, EveryRefusalSaysWhy) {
  const Publisher stranger;
  const std::string text = release();
  std::string upper_keyid = publisher_.keyid();
  for (char& ch : upper_keyid) ch = static_cast<char>(std::toupper(ch));
  struct Case {
    std::string body;
    std::string starts;
  };
  const std::vector<Case> cases = {
      {R"({"signed":{"product":1}})", "The update feed is not a signed feed: "},
      {R"({"signed":"x","signed":"y"})", "The update feed is not a signed feed: "},
      {R"({"signed":"x"})", "The update feed's signature does not verify; it was not used"},
      {envelope(text, signature(upper_keyid, publisher_.sign(text))),
       "The update feed's signature does not verify"},
      {envelope(text, signature(publisher_.keyid(), stranger.sign(text))),
       "The update feed's signature does not verify"},
      {signed_feed("[1]"), "The update feed's release is not valid: "},
      {signed_feed(R"({"product":"quelvarine-desktop ","version":"1","files":[]})"),
       "The update feed is for quelvarine-desktop , not this app"},
      {signed_feed(release(R"("version":"1..2")")), "The update feed's version is not valid: 1..2"},
      {signed_feed(release(R"("version":"1")", package("exe") + "," + package())),
       "The update feed has a package of unknown kind: exe"},
      {signed_feed(release(R"("version":"1")", package("setup", "1", "https://x", "12"))),
       "q.exe: its SHA-256 is not valid"},
      {signed_feed(release(R"("version":"1")", package("zip", "1", "http://example.org/q"))),
       "q.exe: its URL is not HTTPS: http://example.org/q"},
      {signed_feed(
           release(R"("version":"1")", package("zip", "1", "http://localhost:1@127.0.0.2:8080/q"))),
       "q.exe: its URL is not HTTPS: http://localhost:1@127.0.0.2:8080/q"},
      {signed_feed(release(R"("version":"1")", package("deb", "0"))),
       "q.exe: its size is not valid: 0"},
      {signed_feed(release(R"("version":"1")", package("deb", "4294967297"))),
       "q.exe: its size is not valid: 4294967297"},
      {signed_feed(release(R"("version":"1")", package("deb", "-1"))),
       "The update feed's release is not valid: "},
  };
  for (const Case& c : cases) {
    const auto feed = read(c.body);
    ASSERT_FALSE(feed) << c.body;
    EXPECT_TRUE(feed.error().starts_with(c.starts)) << feed.error();
  }
  EXPECT_TRUE(read(signed_feed(release(R"("version":"1")", package("tar.gz", "4294967296")))))
      << "4 GiB itself is a valid size";
}

TEST(UpdateRules, VersionsAddressesAndHex) {
  struct V {
    std::string_view text;
    std::optional<app::Version> version;
  };
  for (const V& v :
       {V{"v1.2", app::Version{1, 2, 0}}, V{"2", app::Version{2, 0, 0}},
        V{"1.2.3-beta.1", app::Version{1, 2, 3}}, V{"VV3.0.1+b", app::Version{3, 0, 1}},
        V{"1..2", std::nullopt}, V{"1.2.3.4", std::nullopt}, V{"1.x", std::nullopt},
        V{"", std::nullopt}, V{"18446744073709551616", std::nullopt}})
    EXPECT_EQ(app::parse_version(v.text), v.version) << v.text;
  EXPECT_LT(*app::parse_version("1.9.9"), *app::parse_version("1.10"));

  for (std::string_view ok :
       {"https://a", "http://localhost:8080/feed.json", "http://[::1]/x", "http://127.0.0.1?x",
        "http://[::1]:8080/a@b", "http://localhost/#x@y"})
    EXPECT_TRUE(app::is_allowed_update_url(ok)) << ok;
  // The host is the one the HTTP client connects to: a user part, or a host hidden behind one,
  // is refused however the text before it reads.
  for (std::string_view refused :
       {"https://", "http://example.org/", "http:///x", "ftp://localhost", "HTTPS://a",
        "http://localhost.example.org/", "http://localhost:1@127.0.0.2:8080/pkg",
        "http://127.0.0.1:80@example.org/", "http://[::1]@example.org/", "http://user@localhost/",
        "https://user:secret@feed.example/x", "http://localhost\\@example.org/",
        "http://local host/"})
    EXPECT_FALSE(app::is_allowed_update_url(refused)) << refused;
  EXPECT_EQ(app::hex_encode("\x01\xab"), "01ab");
}

TEST(UpdateRules, TheFeedAddressFallsBackPastBlankOnes) {
  qvtest::ScopedEnv env({{"KVO_DESKTOP_UPDATE_FEED", "   "}});
  EXPECT_TRUE(app::update_feed_url(std::nullopt).ends_with("/desktop/latest.json"));
  EXPECT_EQ(app::update_feed_url(" http://localhost:1/f "), "http://localhost:1/f");
  qvtest::ScopedEnv set({{"KVO_DESKTOP_UPDATE_FEED", " https://feed.example/x "}});
  EXPECT_EQ(app::update_feed_url("  "), "https://feed.example/x");
}

TEST_F(UpdateFeed, TheGetKeepsItsStatusSizeAndRedirects) {
  const std::string good = signed_feed(release());
  std::string exact = good;
  exact.resize(1'048'576, ' ');  // white space may follow the document
  httplib::Server server;
  server.Get("/feed", [&](const httplib::Request& req, httplib::Response& res) {
    EXPECT_EQ(req.get_header_value("User-Agent"), app::kAppUserAgent);
    EXPECT_EQ(req.get_header_value("Cache-Control"), "no-cache");
    res.set_content(good, "application/json");
  });
  server.Get("/exact", [&](const auto&, httplib::Response& res) { res.set_content(exact, "x"); });
  server.Get("/large",
             [&](const auto&, httplib::Response& res) { res.set_content(exact + " ", "x"); });
  server.Get("/gone", [](const auto&, httplib::Response& res) { res.status = 404; });
  server.Get("/moved", [](const auto&, httplib::Response& res) { res.set_redirect("/feed"); });
  server.Get("/loop", [](const auto&, httplib::Response& res) { res.set_redirect("/loop"); });
  // A redirect may lead only where the feed itself may be.
  server.Get("/away", [](const auto&, httplib::Response& res) {
    res.set_redirect("http://example.org/feed");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  // Behind a user part that reads like this machine stands another host.
  const std::string sneaked = "http://localhost:1@127.0.0.2:" + std::to_string(port) + "/feed";
  server.Get("/sneak", [&](const auto&, httplib::Response& res) { res.set_redirect(sneaked); });
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const std::vector<std::string> keys = {publisher_.key()};

  EXPECT_TRUE(app::fetch_update_feed(base + "/feed", keys));
  EXPECT_TRUE(app::fetch_update_feed(base + "/moved", keys));
  EXPECT_TRUE(app::fetch_update_feed(base + "/exact", keys)) << "1 MiB is the largest feed";
  EXPECT_EQ(app::fetch_update_feed(base + "/large", keys).error(), "The update feed is too large");
  EXPECT_EQ(app::fetch_update_feed(base + "/gone", keys).error(),
            "The update feed answered HTTP 404");
  EXPECT_TRUE(app::fetch_update_feed(base + "/loop", keys)
                  .error()
                  .starts_with("Cannot reach the update feed: "));
  EXPECT_EQ(app::fetch_update_feed(base + "/away", keys).error(),
            "Cannot reach the update feed: a redirect to a refused address: "
            "http://example.org/feed");
  EXPECT_EQ(app::fetch_update_feed(base + "/sneak", keys).error(),
            "Cannot reach the update feed: a redirect to a refused address: " + sneaked);
  EXPECT_EQ(app::fetch_update_feed(sneaked, keys).error(), "Unsupported update feed: " + sneaked);
  EXPECT_EQ(app::fetch_update_feed("http://example.org/feed", keys).error(),
            "Unsupported update feed: http://example.org/feed");
  server.stop();
  thread.join();
  EXPECT_TRUE(app::fetch_update_feed(base + "/feed", keys)
                  .error()
                  .starts_with("Cannot reach the update feed: "));
}

}  // namespace

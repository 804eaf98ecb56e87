// The DevTools endpoint over loopback with a client of the tests' own: the HTTP answers (the
// version, the route, the refusals, a wrong token), the websocket upgrade, frames read whole
// and in fragments, pings, the limits on a request head and a message, and the address file,
// which no link or pipe at its path receives.
#include "app/src/devtools/cdp_server.h"
#include "app/tests/devtools_endpoint_fixture.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/test_env.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace {

using apptest::DevToolsClient;

// Plays both ends of a live endpoint: a DevToolsClient sends HTTP requests or websocket frames
// over loopback, and the test body takes what arrives from the fixture's channel with next(), in
// the place of the UI thread. Answers go the other way, through send_to_connection and the
// endpoint's outbox, to the client's read_frame. Expected connection ids depend on the order of
// upgrades within a test. The address file tests need no endpoint and work on paths in a temporary
// directory.
class DevToolsEndpointTest : public apptest::DevToolsEndpointFixture {
 protected:
  void SetUp() override { start(); }
};

TEST_F(DevToolsEndpointTest, TheAddressHasAFreshTokenOfFortyEightHexDigits) {
  EXPECT_EQ(endpoint.token.size(), 48u);
  EXPECT_EQ(endpoint.token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(endpoint.address,
            fmt::format("ws://127.0.0.1:{}/devtools/browser/{}", endpoint.port, endpoint.token));
  // The second endpoint starts while the first still runs and shares its channel, so the token
  // belongs to the start and not to the process.
  auto other = app::start_devtools_endpoint(channel.first);
  ASSERT_TRUE(other);
  EXPECT_NE(other->token, endpoint.token);
}

TEST_F(DevToolsEndpointTest, HttpAnswersAndRefusals) {
  const std::string version =
      R"J({"Browser":"quelvarine built-in browser (WebView2)","Protocol-Version":"1.3"})J";
  std::string wrong = endpoint.token;
  // One digit is swapped for another hex digit, 'a' for 'b' and anything else for 'a', so the
  // wrong token keeps the right length and alphabet and fails on its value alone.
  wrong[5] = wrong[5] == 'a' ? 'b' : 'a';
  struct Case {
    std::string method, target, status, body;
  };
  const std::string route =
      fmt::format(R"({{"serve":false,"endpoint":"{}/abc_1"}})", endpoint.address);
  // The version route answers a POST with a query the same way as a GET. A session name passes
  // with 128 characters and fails with 129 or with a dot, and a failed name still gets 200, only
  // without an endpoint field. The last row asks for the websocket path with a plain GET, which is
  // not an upgrade.
  const Case cases[] = {
      {"GET", "/json/version", "200 OK", version},
      {"POST", "/json/version?x=1", "200 OK", version},
      {"GET", "/json/list", "404 Not Found", R"({"error":"not here"})"},
      {"GET", "/json", "404 Not Found", R"({"error":"not here"})"},
      {"GET", "/", "404 Not Found", R"({"error":"not here"})"},
      {"GET", "/route/" + endpoint.token + "?session=abc_1", "200 OK", route},
      {"GET", "/route/" + endpoint.token + "?x=1&session=a.b", "200 OK", R"({"serve":false})"},
      {"GET", "/route/" + endpoint.token + "?session=" + std::string(128, 'a'), "200 OK",
       fmt::format(R"({{"serve":false,"endpoint":"{}/{}"}})", endpoint.address,
                   std::string(128, 'a'))},
      {"GET", "/route/" + endpoint.token + "?session=" + std::string(129, 'a'), "200 OK",
       R"({"serve":false})"},
      {"GET", "/route/" + wrong + "?session=abc", "404 Not Found", R"({"error":"not here"})"},
      {"GET", path(), "404 Not Found", R"({"error":"not here"})"},
  };
  for (const Case& c : cases) {
    const std::string answer = DevToolsClient::http(endpoint.port, c.method, c.target);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + c.status + "\r\n")) << c.target << "\n" << answer;
    EXPECT_NE(answer.find(fmt::format("Content-Length: {}\r\n", c.body.size())), std::string::npos);
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
    EXPECT_EQ(body_of(answer), c.body) << c.target;
  }
  // A websocket with a wrong token, a name too long or with a dot is refused.
  for (const std::string& p : {"/devtools/browser/" + wrong, path() + "/" + std::string(129, 'a'),
                               path() + "/a.b", "/devtools/browser/" + endpoint.token.substr(1)}) {
    DevToolsClient c(endpoint.port);
    EXPECT_TRUE(c.upgrade(p).starts_with("HTTP/1.1 404 Not Found")) << p;
  }
  // Proving that nothing comes takes the whole limit, hence 50 ms here and not the long default.
  EXPECT_FALSE(next(std::chrono::milliseconds(50))) << "nothing reached the UI thread";
}

TEST_F(DevToolsEndpointTest, TheUpgradeAnswersTheProtocolsAcceptValue) {
  // This pair is the sample handshake of RFC 6455: the key joined to the protocol's fixed GUID,
  // hashed with SHA-1 and written in base64.
  EXPECT_EQ(app::websocket_accept_value("dGhlIHNhbXBsZSBub25jZQ=="),
            "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
  DevToolsClient c(endpoint.port);
  EXPECT_EQ(c.upgrade(path() + "/ses_1"),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
}

TEST_F(DevToolsEndpointTest, MessagesReachTheUiThreadWholeAndAnswersComeBackInOrder) {
  DevToolsClient c(endpoint.port);
  ASSERT_TRUE(c.upgrade(path() + "/ses_1").starts_with("HTTP/1.1 101"));
  const std::string message = R"({"id":1,"method":"Browser.getVersion"})";
  // Sent with the handshake's own packet would be the same: one reader serves both.
  ASSERT_TRUE(c.send_text(message));
  // 0x01 is a text frame without the final bit, and 0x80 is an empty continuation with it, so "not
  // json" becomes a complete message only at the second frame.
  ASSERT_TRUE(c.send_raw(DevToolsClient::frame(0x01, "not json")));
  ASSERT_TRUE(c.send_raw(DevToolsClient::frame(0x80, "")));
  // Both fragments leave in one write, so the reader has to find the frame border itself and join
  // the payloads into {"id":2,"method":"X"}.
  ASSERT_TRUE(c.send_raw(DevToolsClient::frame(0x01, R"({"id":2,)") +
                         DevToolsClient::frame(0x80, R"("method":"X"})")));
  auto first = next();
  ASSERT_TRUE(first);
  const auto* cdp = get_if<app::message::Cdp>(&*first);
  ASSERT_TRUE(cdp);
  EXPECT_EQ(cdp->connection, 1u);
  EXPECT_EQ(cdp->session, std::optional<std::string>("ses_1"));
  EXPECT_EQ(json::write(cdp->request), message);
  auto second = next();
  ASSERT_TRUE(second);
  ASSERT_TRUE(get_if<app::message::Cdp>(&*second));
  EXPECT_EQ(json::write(get_if<app::message::Cdp>(&*second)->request), R"({"id":2,"method":"X"})")
      << "the text that was not JSON did not reach it and the fragments made one message";
  // The error went to the client and not to the UI thread; its id is null because no request id
  // could be read from the text. Column 2 is the "o" of "not".
  auto refused = c.read_frame();
  ASSERT_TRUE(refused);
  EXPECT_EQ(
      refused->payload,
      R"({"id":null,"error":{"code":-32700,"message":"the message is not JSON: expected ident at line 1 column 2"}})");

  // A ping's bytes come back as they were, queued behind the answers sent before it.
  app::send_to_connection(*endpoint.outbox, 1, *json::parse(R"({"id":1,"result":{}})"));
  // The explicit length 4 keeps the zero byte, where a plain C string would end after \xff.
  const std::string ping("\xff\x00hi", 4);
  ASSERT_TRUE(c.send_raw(DevToolsClient::frame(0x89, ping)));
  auto answer = c.read_frame();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->opcode, 1);
  EXPECT_EQ(answer->payload, R"({"id":1,"result":{}})");
  // 0x89 is a final ping frame and 0xA the pong opcode. The pong comes second because the answer
  // was queued before the ping was sent.
  auto pong = c.read_frame();
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->opcode, 0xA);
  EXPECT_EQ(pong->payload, ping);

  c.close();
  auto closed = next();
  ASSERT_TRUE(closed);
  ASSERT_TRUE(get_if<app::message::CdpClosed>(&*closed));
  EXPECT_EQ(get_if<app::message::CdpClosed>(&*closed)->connection, 1u);
  app::send_to_connection(*endpoint.outbox, 1, json::Value::object());  // dropped, no harm
  EXPECT_FALSE(next(std::chrono::milliseconds(50)));

  DevToolsClient again(endpoint.port);
  ASSERT_TRUE(again.upgrade(path()).starts_with("HTTP/1.1 101"));
  ASSERT_TRUE(again.send_text("{}"));
  auto m = next();
  ASSERT_TRUE(m);
  EXPECT_EQ(get_if<app::message::Cdp>(&*m)->connection, 2u) << "ids are never reused";
  EXPECT_FALSE(get_if<app::message::Cdp>(&*m)->session) << "an unnamed connection";
}

TEST_F(DevToolsEndpointTest, AHeadOrAMessagePastItsLimitClosesTheConnection) {
  {
    DevToolsClient c(endpoint.port);
    // The filler alone is as long as the limit, so the request line and header name push the head
    // past it.
    c.send_raw("GET /json/version HTTP/1.1\r\nX: " + std::string(app::kMaxRequestHead, 'a') +
               "\r\n\r\n");
    EXPECT_EQ(c.read_all(), "") << "closed without an answer";
  }
  DevToolsClient big(endpoint.port);
  ASSERT_TRUE(big.upgrade(path()).starts_with("HTTP/1.1 101"));
  // The frame header is built by hand: 0x81 is a final text frame, 0x80 | 127 says masked with a
  // 64-bit length, then come eight length bytes from the highest down and four mask bytes. These
  // 14 bytes announce kMaxMessage + 1 and no payload follows, so the server must refuse on the
  // announced length.
  std::string over;
  over += static_cast<char>(0x81);
  over += static_cast<char>(0x80 | 127);
  for (int s = 56; s >= 0; s -= 8) over += static_cast<char>(((app::kMaxMessage + 1) >> s) & 0xFF);
  over += std::string(4, '\x11');
  ASSERT_TRUE(big.send_raw(over));
  auto ended = next();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(get_if<app::message::CdpClosed>(&*ended)) << "the server ended it by itself";
  EXPECT_EQ(big.read_close(), 1009) << "and said the message is too big";
}

TEST(DevToolsAddressFile, IsWrittenWholeForItsOwnerOnlyAndNeverThroughALink) {
  qvtest::TempDir dir;
  const std::string file = (dir.path() / "address").string();
  {
    std::ofstream old(file);
    old << "an older and longer address";
  }
  ::chmod(file.c_str(), 0644);
  ASSERT_TRUE(app::write_devtools_address_file(file, "ws://127.0.0.1:1/devtools/browser/ab"));
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "ws://127.0.0.1:1/devtools/browser/ab");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The file stood at 0644 before the write, so 0600 shows that the old mode is not carried over.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string link = (dir.path() / "link").string();
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  // The link leads to a regular file that was accepted a moment ago, so the refusal is for the
  // link itself.
  EXPECT_FALSE(app::write_devtools_address_file(link, "ws://elsewhere"));
  std::ifstream again(file);
  std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "ws://127.0.0.1:1/devtools/browser/ab");
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DevToolsAddressFile, APipeAtThePathIsRefusedWithoutWaitingForAReader) {
  qvtest::TempDir dir;
  const std::string pipe = (dir.path() / "address").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for writing can block until a reader opens it, so the call runs on its own
  // thread and a hang becomes a failure.
  auto writing = std::async(std::launch::async, [&] {
    return app::write_devtools_address_file(pipe, "ws://127.0.0.1:1/devtools/browser/secret");
  });
  // If the writer hangs, opening the read end without blocking lets its open go on. Without that,
  // get() below would wait forever.
  if (writing.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Be the reader it waits for, and see what it hands over.
    const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    (void)writing.wait_for(std::chrono::seconds(20));
    char got[128] = {};
    const ssize_t n = fd >= 0 ? ::read(fd, got, sizeof got - 1) : -1;
    if (fd >= 0) ::close(fd);
    ADD_FAILURE() << "the start waited for a reader of the pipe, who read "
                  << (n > 0 ? std::string(got, static_cast<std::size_t>(n)) : "");
  }
  const auto written = writing.get();
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "not a regular file");
  struct stat st {};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it was";
}

TEST(DevToolsAddressFile, IsANewFileInPlaceOfTheOldNeverWrittenIntoIt) {
  qvtest::TempDir dir;
  const std::string file = (dir.path() / "address").string();
  const std::string other = (dir.path() / "other name").string();
  {
    std::ofstream old(file);
    old << "old";
  }
  // A hard link gives the old file a second name. Writing into the file would change what both
  // names show, while putting a new file in its place changes only the first.
  ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
  ASSERT_TRUE(app::write_devtools_address_file(file, "ws://127.0.0.1:2/devtools/browser/cd"));
  EXPECT_EQ(file_text(file), "ws://127.0.0.1:2/devtools/browser/cd");
  EXPECT_EQ(file_text(other), "old") << "a second name of the old file does not learn the token";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2)
      << "no temporary file is left beside it";
  EXPECT_FALSE(app::write_devtools_address_file("", "ws://x"));
}

}  // namespace

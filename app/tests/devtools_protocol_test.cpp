// The DevTools endpoint speaks the websocket protocol as it is written: an upgrade only for a
// well-formed request, a close frame for every frame that breaks the protocol and in answer to
// a close, an error answer for a message that is not JSON, and a connection that sends what is
// not HTTP closed with an answer that says so.
#include "app/tests/devtools_endpoint_fixture.h"
#include "json/src/writer.h"

#include <fmt/format.h>

namespace {

using apptest::DevToolsClient;

// Drives the endpoint through a raw client socket and checks both ends: the bytes the client gets
// back and the messages that reach the UI thread, whose part the test plays. Each test starts from
// a fresh endpoint and then opens one connection per case. The order within a case matters, since
// all cases of a test share one message queue: a CdpClosed left in it by one connection would be
// taken for news of the next.
class DevToolsProtocolTest : public apptest::DevToolsEndpointFixture {
 protected:
  void SetUp() override { start(); }
  // The CdpClosed the UI thread is told of, skipping the requests before it.
  bool told_closed() {
    // Ends with false once next() comes back empty, so a close that is never reported fails the
    // expectation.
    while (auto m = next())
      if (get_if<app::message::CdpClosed>(&*m)) return true;
    return false;
  }
};

TEST_F(DevToolsProtocolTest, AnUpgradeIsTakenOnlyForAWellFormedRequest) {
  const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
  const auto request = [&](std::string line, std::string headers) {
    return line + "\r\n" + headers + "\r\n";
  };
  // The Upgrade line has to stand before Connection, whose value also contains the word: without()
  // cuts at the first match.
  const std::string good = fmt::format(
      "Host: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
      "Sec-WebSocket-Key: {}\r\nSec-WebSocket-Version: 13\r\n",
      key);
  const std::string get = "GET " + path() + " HTTP/1.1";
  // Cuts from the name through its line's CRLF, hence the + 2. The name must be present, as erase
  // throws when find gives npos.
  const auto without = [&](std::string_view name) {
    std::string h = good;
    const std::size_t at = h.find(name);
    return h.erase(at, h.find("\r\n", at) + 2 - at);
  };
  // The new line goes to the end, so the order of the headers changes as well. An empty value
  // leaves the header present but blank, which is a different case from leaving it out: a blank
  // key gets 400, no key 404.
  const auto replaced = [&](std::string_view name, std::string_view value) {
    return without(name) + std::string(name) + ": " + std::string(value) + "\r\n";
  };
  struct Case {
    std::string request, status;
  };
  const Case cases[] = {
      {request(get, good), "101 Switching Protocols"},
      {request(get, replaced("Upgrade", "WebSocket")), "101 Switching Protocols"},
      {request("POST " + path() + " HTTP/1.1", good), "400 Bad Request"},
      {request("GET " + path() + " HTTP/1.0", good), "400 Bad Request"},
      {request(get, without("Upgrade")), "400 Bad Request"},
      {request(get, replaced("Upgrade", "h2c")), "400 Bad Request"},
      {request(get, without("Connection")), "400 Bad Request"},
      {request(get, replaced("Connection", "keep-alive")), "400 Bad Request"},
      {request(get, without("Host")), "400 Bad Request"},
      {request(get, replaced("Sec-WebSocket-Key", "")), "400 Bad Request"},
      {request(get, replaced("Sec-WebSocket-Key", "c2hvcnQ=")), "400 Bad Request"},
      {request(get, replaced("Sec-WebSocket-Version", "99")), "426 Upgrade Required"},
      {request(get, without("Sec-WebSocket-Version")), "426 Upgrade Required"},
      // Without a key it is no websocket request at all, as before the upgrade existed.
      {request(get, without("Sec-WebSocket-Key")), "404 Not Found"},
      {request("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", ""), "400 Bad Request"},
      {request("GET /json/version", ""), "400 Bad Request"},
      {request("GET /json/version HTTP/1.1", "no colon here\r\n"), "400 Bad Request"},
  };
  for (const Case& c : cases) {
    DevToolsClient client(endpoint.port);
    ASSERT_TRUE(client.send_raw(c.request));
    // An upgraded connection stays open after its answer, so just the head is read there; a
    // refusal is read whole.
    const std::string answer = c.status.starts_with("101") ? client.read_head() : client.read_all();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + c.status + "\r\n")) << c.request << "\n" << answer;
    if (c.status.starts_with("426")) {
      EXPECT_NE(answer.find("\r\nSec-WebSocket-Version: 13\r\n"), std::string::npos);
    }
  }
}

TEST_F(DevToolsProtocolTest, AFrameThatBreaksTheProtocolEndsTheConnectionWithACloseFrame) {
  const std::string ok = DevToolsClient::frame(0x81, "{}");
  struct Case {
    std::string what, bytes;
    int code;
  };
  // The first argument of frame() is the frame's first byte: 0x80 marks the last fragment, 0x40 is
  // an extension bit and the low four bits are the opcode. So 0x89 is a whole ping and 0x09 a
  // fragmented one. In the overlong length, 0xFE is the mask bit plus 126, which announces a
  // 16-bit length, here 2, though 2 fits the short form. The close code 0x03ED is 1005.
  const Case cases[] = {
      {"an unmasked frame", DevToolsClient::frame(0x81, "{}", false), 1002},
      {"an extension bit", DevToolsClient::frame(0xC1, "{}"), 1002},
      {"a reserved opcode", DevToolsClient::frame(0x83, "{}"), 1002},
      {"a control frame over 125 bytes", DevToolsClient::frame(0x89, std::string(126, 'p')), 1002},
      {"a fragmented ping", DevToolsClient::frame(0x09, "p"), 1002},
      {"a continuation of nothing", DevToolsClient::frame(0x80, "{}"), 1002},
      {"a new message inside a fragmented one",
       DevToolsClient::frame(0x01, "{") + DevToolsClient::frame(0x81, "}"), 1002},
      {"a length in a longer form than it needs",
       std::string("\x81\xFE\x00\x02", 4) + std::string(4, '\0') + "{}", 1002},
      {"a close of one byte", DevToolsClient::frame(0x88, "x"), 1002},
      {"a close with a code no one may send", DevToolsClient::frame(0x88, "\x03\xED"), 1002},
      {"a close whose reason is not UTF-8", DevToolsClient::frame(0x88, "\x03\xE8\xff"), 1007},
  };
  for (const Case& c : cases) {
    DevToolsClient client(endpoint.port);
    ASSERT_TRUE(client.upgrade(path()).starts_with("HTTP/1.1 101"));
    // A good frame goes before the bad one and another after it, so the close frame has to reach a
    // client that had already sent more. told_closed() skips the requests the good frames make.
    ASSERT_TRUE(client.send_raw(ok + c.bytes + ok));
    EXPECT_EQ(client.read_close(), c.code) << c.what;
    EXPECT_TRUE(client.wait_closed()) << c.what;
    EXPECT_TRUE(told_closed()) << c.what;
  }
}

TEST_F(DevToolsProtocolTest, ACloseIsAnsweredWithItsCodeAndThenTheConnectionEnds) {
  // The literal before "bye" is split because b is a hex digit and would be read as part of the
  // \xE8 escape. The first two bytes are the code, high byte first: 0x03E8 is 1000, 0x0FA0 is
  // 4000. A close without a payload has no code, which the client reports as 0.
  const struct {
    std::string payload;
    int code;
  } cases[] = {{"\x03\xE8"
                "bye",
                1000},
               {"\x0F\xA0", 4000},
               {"", 0}};
  for (const auto& c : cases) {
    DevToolsClient client(endpoint.port);
    ASSERT_TRUE(client.upgrade(path()).starts_with("HTTP/1.1 101"));
    ASSERT_TRUE(client.send_text("{}"));
    // The request is awaited first because it carries the connection's number, which the answer
    // needs.
    const auto request = next();
    ASSERT_TRUE(request && get_if<app::message::Cdp>(&*request));
    // Queued before the close is sent, so the answer must come out ahead of the close frame.
    app::send_to_connection(*endpoint.outbox, get_if<app::message::Cdp>(&*request)->connection,
                            json::Value(1));
    ASSERT_TRUE(client.send_raw(DevToolsClient::frame(0x88, c.payload)));
    auto first = client.read_frame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->payload, "1") << "what was queued before goes first";
    EXPECT_EQ(client.read_close(), c.code);
    EXPECT_TRUE(client.wait_closed());
    EXPECT_TRUE(told_closed());
  }
}

TEST_F(DevToolsProtocolTest, AMessageThatIsNotJsonOrTooDeepIsAnsweredAndTheConnectionGoesOn) {
  DevToolsClient client(endpoint.port);
  ASSERT_TRUE(client.upgrade(path()).starts_with("HTTP/1.1 101"));
  // 200 levels pass the limit of 127 and 100 stay below it; both texts are well-formed JSON, so
  // depth alone decides.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const std::string fine = std::string(100, '[') + std::string(100, ']');
  for (const std::string& text : {std::string("{\"id\":1,"), deep, fine})
    ASSERT_TRUE(client.send_text(text));
  // The answers come in the order of the bad messages. The first text is 8 characters long and
  // breaks off there, hence column 8, and with nothing parsed the id is null.
  const auto first = client.read_frame(), second = client.read_frame();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(
      first->payload,
      R"({"id":null,"error":{"code":-32700,"message":"the message is not JSON: EOF while parsing a value at line 1 column 8"}})");
  EXPECT_EQ(
      second->payload,
      R"({"id":null,"error":{"code":-32700,"message":"the message is nested deeper than 127 levels"}})");
  // The first message to reach the UI thread is the third one sent, so the two bad ones were
  // answered without it.
  auto m = next();
  ASSERT_TRUE(m);
  const auto* cdp = get_if<app::message::Cdp>(&*m);
  ASSERT_TRUE(cdp);
  EXPECT_EQ(json::write(cdp->request), fine) << "100 levels are a message";
}

}  // namespace

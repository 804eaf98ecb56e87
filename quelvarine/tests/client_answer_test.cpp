// How the engine client reads what comes back: success bodies by kind, the engine's error
// answers, and the failures of the connection itself, each with its exact text.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "json/src/writer.h"
#include "quelvarine/src/client/answer_readers.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/client/send.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/client/status_error.h"
#include "quelvarine/tests/data/client/fake_engine.h"

namespace {

using quelvarine::ClientError;
using quelvarine::EngineClient;
using quelvarine::StatusError;

// The client is bound to /w, so the URLs in the expected messages end in `?directory=%2Fw`. A test
// sets one answer and calls an operation, then checks which kind of ClientError came back and its
// exact text.
class ClientAnswer : public ::testing::Test {
 protected:
  qvtest::FakeEngine engine;
  EngineClient client = quelvarine::client_with_directory(
      quelvarine::new_engine_client(engine.base_url(), "t"), "/w");
  // Appends the path as given, without escaping, so it suits paths that need none and have no
  // query of their own.
  std::string url(const std::string& path) const {
    return engine.base_url() + path + "?directory=%2Fw";
  }
};

TEST_F(ClientAnswer, ErrorAnswersGiveTheEnginesMessage) {
  // After trimming, the message is cut to 300 characters: the 6 of `<html>` plus 294 of the x's.
  const std::string page = "  <html>" + std::string(4000, 'x') + "</html>\n";
  struct Case {
    int status;
    std::string body, message;
  };
  // The message is the first usable text found. A blank data.message is passed over for error, and
  // error.message wins over a top-level message. Trimming covers Unicode spaces such as U+00A0 and
  // U+3000. An object with nothing usable gives "HTTP 500", as an empty body does for its own
  // status, while a body that is not an object is used as text. Status 300 already counts as an
  // error.
  const Case cases[] = {
      {404, R"({"error":"no such session"})", "no such session"},
      {502, "", "HTTP 502"},
      {500, page, "<html>" + std::string(294, 'x')},
      {500, R"({"data":{"message":" "},"error":" x "})", "x"},
      {500, R"({"error":{"message":"m"},"message":"later"})", "m"},
      {500, R"({"message":"\u00a0last\u3000"})", "last"},
      {500, "null", "null"},
      {500, R"({"lots":[1,2,3]})", "HTTP 500"},
      {300, "", "HTTP 300"},
  };
  for (const Case& c : cases) {
    engine.answer(c.status, c.body);
    auto result = quelvarine::session_abort(client, "s1");
    ASSERT_FALSE(result.has_value());
    const auto* status = result.error().as<ClientError::Status>();
    // The lookup gives null for any other kind of error, so this assertion guards the dereferences
    // below and prints what arrived instead.
    ASSERT_NE(status, nullptr) << result.error().to_string();
    EXPECT_EQ(status->error->message, c.message);
    // Shortening affects the message alone. The text keeps the whole body, including the long page
    // with its surrounding whitespace.
    EXPECT_EQ(status->error->text, c.body);
    EXPECT_EQ(result.error().to_string(), c.message + " (HTTP " + std::to_string(c.status) +
                                              " from " + url("/session/s1/abort") + ")");
  }
}

TEST_F(ClientAnswer, ErrorBodyRecordKeepsNameBodyAndText) {
  engine.answer(409, R"({"name":" Busy ","data":{"message":"session is busy"}})");
  auto result = quelvarine::session_delete(client, "s");
  const StatusError& e = *result.error().as<ClientError::Status>()->error;
  EXPECT_EQ(e.status, 409);
  // The name is trimmed for the caller, while the body and the text in the debug output below keep
  // " Busy " with its spaces.
  EXPECT_EQ(e.name, "Busy");
  EXPECT_EQ(e.message, "session is busy");
  EXPECT_EQ(*e.body.pointer("/data/message"), json::Value("session is busy"));
  // In this form the body appears as plain JSON, but the text is a quoted string with its inner
  // quotes escaped.
  EXPECT_EQ(
      quelvarine::debug_text(e),
      "StatusError { status: 409, url: \"" + url("/session/s") +
          "\", name: Some(\"Busy\"), message: \"session is busy\", body: "
          R"({"name":" Busy ","data":{"message":"session is busy"}}, text: "{\"name\":\" Busy \",\"data\":{\"message\":\"session is busy\"}}" })");

  // There is no name when it is blank, when the body is not JSON, or when the JSON is not an
  // object, even if an array holds the word "name".
  for (const char* body : {R"({"name":"   "})", "not json", R"(["name"])"}) {
    engine.answer(500, body);
    auto blank = quelvarine::session_delete(client, "s");
    EXPECT_FALSE(blank.error().as<ClientError::Status>()->error->name.has_value()) << body;
  }
}

TEST_F(ClientAnswer, SuccessBodiesByKind) {
  // What a boolean answer, a route list (any JSON) and a nothing answer make of each body.
  struct Case {
    int status;
    std::string body;
    std::string boolean;  // "ok", or the Decode cause
    std::string value;    // the JSON value as written, or the Decode cause
    std::string nothing;  // "ok", or the Decode cause
  };
  // A body of nothing but whitespace is read as `null`, which is why its boolean error points at
  // column 4, the end of a word the body never contained. A form feed counts as blank there, but
  // before a value it is a syntax error at column 1. For "true false" the nothing reader objects
  // to the type at column 4 and never reaches the trailing text at column 6. In " true \r\n" the
  // leading space moves the error to column 5.
  const Case cases[] = {
      {200, "true", "ok", "true", "invalid type: boolean `true`, expected unit at line 1 column 4"},
      {299, " true \r\n", "ok", "true",
       "invalid type: boolean `true`, expected unit at line 1 column 5"},
      {204, "", "invalid type: null, expected a boolean at line 1 column 4", "null", "ok"},
      {200, " \n\f\t", "invalid type: null, expected a boolean at line 1 column 4", "null", "ok"},
      {200, "\ftrue", "expected value at line 1 column 1", "expected value at line 1 column 1",
       "expected value at line 1 column 1"},
      {200, "true false", "trailing characters at line 1 column 6",
       "trailing characters at line 1 column 6",
       "invalid type: boolean `true`, expected unit at line 1 column 4"},
      {200, R"({"b":1,"a":[2]})", "invalid type: map, expected a boolean at line 1 column 0",
       R"({"b":1,"a":[2]})", "invalid type: map, expected unit at line 1 column 0"},
  };
  for (const Case& c : cases) {
    engine.answer(c.status, c.body);
    const std::string decode_prefix = "cannot read the response from " + url("/x") + " (status " +
                                      std::to_string(c.status) + "): ";
    // Builds a fresh request for each of the three reads, so the same answer is fetched and
    // decoded once per reader.
    auto request = [&] {
      return quelvarine::build_request(client, quelvarine::Method::Post, "/x", true);
    };

    auto boolean = quelvarine::send_and_decode(client, request(), quelvarine::read_bool_answer);
    if (c.boolean == "ok") {
      EXPECT_TRUE(boolean.has_value()) << c.body;
    } else {
      ASSERT_FALSE(boolean.has_value()) << c.body;
      EXPECT_EQ(boolean.error().to_string(), decode_prefix + c.boolean);
      EXPECT_EQ(boolean.error().as<ClientError::Decode>()->body, c.body);
    }

    auto value = quelvarine::send_and_decode(client, request(), quelvarine::read_json_value_answer);
    // The expected side follows the actual outcome. If a body that should fail is read after all,
    // its JSON is compared with the cause text and the check still fails.
    EXPECT_EQ(value ? json::write(*value) : value.error().to_string(),
              value ? c.value : decode_prefix + c.value)
        << c.body;

    auto nothing = quelvarine::send_and_decode(client, request(), quelvarine::read_null_answer);
    EXPECT_EQ(nothing ? std::string("ok") : nothing.error().to_string(),
              c.nothing == "ok" ? c.nothing : decode_prefix + c.nothing)
        << c.body;
  }
}

TEST_F(ClientAnswer, DecodeKeepsTheBodyAsReceived) {
  // The byte FF is never valid in UTF-8, so this body can be neither JSON nor text as it stands.
  engine.answer(200, "\xFF\x61");
  auto result = quelvarine::doc_get(client);
  ASSERT_FALSE(result.has_value());
  // The bad byte becomes U+FFFD, the bytes EF BF BD, and the letter after it is kept. The literal
  // is split because "a" is a hex digit and would otherwise be taken into the \xBD escape.
  EXPECT_EQ(result.error().as<ClientError::Decode>()->body,
            "\xEF\xBF\xBD"
            "a");
  // The message describes the failure without quoting the body. Callers who want the body take it
  // from the Decode error.
  EXPECT_EQ(result.error().to_string().find("\xEF\xBF\xBD"), std::string::npos);
}

TEST_F(ClientAnswer, FalseIsARefusal) {
  engine.answer(200, "false");
  struct Case {
    std::expected<void, ClientError> result;
    std::string text;
  };
  // The calls run while this table is being built, from top to bottom, so the answer must be set
  // before it, and the index used on seen() at the end is the row's position here.
  const Case cases[] = {
      {quelvarine::session_delete(client, "ses_1"), "DELETE /session/ses_1: the server refused it"},
      {quelvarine::session_abort(client, "a b"), "POST /session/a b/abort: the server refused it"},
      {quelvarine::question_reject(client, "q1"),
       "POST /question/q1/reject: the server refused it"},
      {quelvarine::mcp_connect(client, "a/b"), "POST /mcp/a/b/connect: the server refused it"},
      {quelvarine::mcp_disconnect(client, "m"), "POST /mcp/m/disconnect: the server refused it"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result.has_value()) << c.text;
    EXPECT_NE(c.result.error().as<ClientError::Refused>(), nullptr);
    EXPECT_EQ(c.result.error().to_string(), c.text);
  }
  // The refusal text shows the name as the caller gave it, "a/b", but in the request the slash is
  // escaped, so it cannot split the path into another segment.
  EXPECT_EQ(engine.seen()[3].target, "/mcp/a%2Fb/connect?directory=%2Fw");
}

// A one-shot server that writes `reply` raw and closes; for answers no real server would give.
class RawReply {
 public:
  // Binding and listening finish before the thread starts and before the constructor returns, so
  // base_url() is usable at once and an early connection waits in the queue until it is accepted.
  explicit RawReply(std::string reply) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one. getsockname reads back which port
    // that was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread uses fd_ through `this`, so the object must stay in place until the destructor
    // has joined it.
    thread_ = std::thread([this, reply = std::move(reply)] {
      const int conn = ::accept(fd_, nullptr, nullptr);
      // Reached when the destructor shuts the socket down before anyone has connected.
      if (conn < 0) return;
      // The request is read before replying, since closing a socket with unread input can reset
      // the connection and lose the reply.
      char buf[4096];
      (void)::recv(conn, buf, sizeof buf, 0);
      (void)::send(conn, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(conn);
    });
  }
  ~RawReply() {
    ::shutdown(fd_, SHUT_RDWR);
    // The shutdown before this wakes a thread still waiting in accept. Without it, a server nobody
    // connected to would hang here. The descriptor is closed after the join, so its number cannot
    // be reused while the thread might still use it.
    thread_.join();
    ::close(fd_);
  }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(ClientTransport, ACutOffBodyIsTruncatedOnSuccessAndEmptyOnFailure) {
  {
    // The header promises 50 bytes and 4 arrive before the connection closes. With a success
    // status this is reported as Truncated, not as a JSON error about the partial body.
    RawReply raw("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n[tru");
    auto result = quelvarine::doc_get(quelvarine::new_engine_client(raw.base_url(), "t"));
    ASSERT_FALSE(result.has_value());
    ASSERT_NE(result.error().as<ClientError::Truncated>(), nullptr) << result.error().to_string();
    EXPECT_TRUE(result.error().to_string().starts_with("the response body from " + raw.base_url() +
                                                       "/doc (status 200) was cut off: "));
    EXPECT_TRUE(result.error().cause_text().has_value());
  }
  {
    // The same cut on an error status keeps the status as the failure. The partial body is treated
    // as empty, so the message falls back to "HTTP 503".
    RawReply raw("HTTP/1.1 503 Unavailable\r\nContent-Length: 50\r\n\r\n{\"error\":");
    auto result = quelvarine::doc_get(quelvarine::new_engine_client(raw.base_url(), "t"));
    EXPECT_EQ(result.error().to_string(), "HTTP 503 (HTTP 503 from " + raw.base_url() + "/doc)");
  }
}

TEST(ClientTransport, NoAnswerIsTransportWithTheFullUrl) {
  // Declared outside the block so that the address outlives the server that held it.
  std::string base;
  {
    RawReply closed("");  // takes a free port; the port is closed again below
    base = closed.base_url();
  }
  // The directory has a colon, a backslash and a space, so the expected URL shows each one
  // escaped: `C%3A%5Cp+q`.
  const EngineClient client =
      quelvarine::client_with_directory(quelvarine::new_engine_client(base, "t"), "C:\\p q");
  auto result = quelvarine::session_abort(client, "s");
  ASSERT_FALSE(result.has_value());
  ASSERT_NE(result.error().as<ClientError::Transport>(), nullptr) << result.error().to_string();
  const std::string prefix =
      "cannot reach the server at " + base + "/session/s/abort?directory=C%3A%5Cp+q: ";
  EXPECT_TRUE(result.error().to_string().starts_with(prefix)) << result.error().to_string();
  // The system's own wording varies, so it is taken from cause_text. The full message must be the
  // prefix plus that cause and nothing more.
  EXPECT_EQ(result.error().to_string(), prefix + *result.error().cause_text());
}

}  // namespace

// Page text over HTTP from a loopback server: how each answer reads (HTML, plain text, other
// bytes), its failures as the tab shows them, redirects, and the cap on a body.
#include "app/src/browser/page_fetch.h"
#include "app/src/values/app_version.h"
#include "platform/src/utf8.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// Fetches pages from servers run inside the test and checks the text blocks or the error message
// that come back. The server runs on its own thread for the length of one test, with a path for
// each kind of answer, and the blocks are flattened to one string for comparison. Bodies are also
// given straight to the reader where no connection is needed. Answers with malformed header bytes
// come from a second, socket-level server that writes its text unchanged.
class PageFetch : public ::testing::Test {
 protected:
  // The handlers are registered before the serving thread starts, so the thread finds a complete
  // table.
  void SetUp() override {
    server_.Get("/page", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<title>Hi</title><p>Go <a href='/next'>on</a></p>",
                    "Text/HTML; charset=UTF-8");
    });
    // The body is assigned directly, not through set_content, so the answer carries no content
    // type and the reader has to judge by the bytes.
    server_.Get("/untyped", [](const httplib::Request&, httplib::Response& r) {
      r.body = "\n\n  <html><p>marked</p></html>";
    });
    server_.Get("/css", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("\n<p>{}\r\nline", "text/css");
    });
    server_.Get("/png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(1234, 'x'), "image/png");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
      r.status = 404;
      r.set_content("gone", "text/plain");
    });
    server_.Get("/moved",
                [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/page"); });
    server_.Get("/huge", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(3u << 20, 'a'), "text/plain");
    });
    server_.Get("/accept", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(q.get_header_value("Accept") + "|" + q.get_header_value("User-Agent"),
                    "text/plain");
    });
    // Bound is listening: a request made before the accept loop runs waits in the backlog.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The stop has to come first: listen_after_bind returns only once the server is stopped, and the
  // join would otherwise wait forever.
  void TearDown() override {
    server_.stop();
    thread_.join();
  }
  std::string url(std::string_view path) {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  // Blocks and spans are joined without separators, and a link follows its text in angle brackets,
  // so one comparison covers both the words and the resolved addresses.
  static std::string text(const app::FetchedPage& p) {
    std::string out;
    for (const auto& b : p.blocks)
      for (const auto& s : b.spans) out += s.text + (s.link ? "<" + *s.link + ">" : "");
    return out;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(PageFetch, AnswersReadAsHtmlTextOrANoteByTheirType) {
  // The type matches despite its capitals and charset suffix, and the relative link comes back as
  // a full address based on the page's own.
  const auto page = app::fetch_page_text(url("/page"));
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->title, "Hi");
  EXPECT_EQ(text(*page), "Go on<" + url("/next") + ">");

  const auto untyped = app::fetch_page_text(url("/untyped"));
  ASSERT_TRUE(untyped);
  EXPECT_EQ(text(*untyped), "marked") << "no type, and markup first: HTML";
  // Leading markup outweighs a declared text/plain, even after a space.
  EXPECT_EQ(text(app::read_fetched_body("u", "text/plain", " <p>x</p>")), "x");

  const auto css = app::fetch_page_text(url("/css"));
  ASSERT_TRUE(css);
  ASSERT_EQ(css->blocks.size(), 1u);
  EXPECT_EQ(css->blocks[0].kind, app::TextBlockKind::Preformatted);
  // Under text/css the same kind of leading markup stays literal. The text keeps its first empty
  // line, and the CR LF pair becomes a single line feed.
  EXPECT_EQ(text(*css), "\n<p>{}\nline");

  const auto png = app::fetch_page_text(url("/png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(text(*png), "image/png, 1234 bytes. Open it in the system browser to view it.");

  const auto accept = app::fetch_page_text(url("/accept"));
  ASSERT_TRUE(accept);
  EXPECT_EQ(text(*accept),
            "text/html,application/xhtml+xml;q=0.9,*/*;q=0.8|" + std::string(app::kAppUserAgent));

  std::string lines;
  for (int i = 0; i < 3005; ++i) lines += "l\n";
  EXPECT_EQ(text(app::read_fetched_body("u", "", lines)).size(), 2u * 3000 - 1)
      << "the first 3000 lines";
}

TEST_F(PageFetch, FailuresRedirectsAndTheBodyCap) {
  // An error status is a failure even though the answer has a readable body; the message holds the
  // address and the status, not the body.
  const auto missing = app::fetch_page_text(url("/missing"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), url("/missing") + " answered HTTP 404 Not Found");

  const auto moved = app::fetch_page_text(url("/moved"));
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(moved->url, url("/page")) << "the address after the redirect";

  // The server sends 3 MiB, and the fetch still succeeds with the first 2 * 1024 * 1024 = 2097152
  // bytes.
  const auto huge = app::fetch_page_text(url("/huge"));
  ASSERT_TRUE(huge) << huge.error();
  EXPECT_EQ(text(*huge).size(), 2097152u) << "the body is cut at 2 MiB, silently";

  // Nothing is expected to listen on port 1, so the connection fails. Just the start of the
  // message is compared, because the reason after it depends on the system.
  const std::string closed = "http://127.0.0.1:1/";
  const auto refused = app::fetch_page_text(closed);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("Cannot load " + closed + ": ")) << refused.error();
}

// A server that answers each of `answers` to one connection, bytes as given: a status line and
// headers that no well-behaved server library would write.
class RawServer {
 public:
  // The port is left at 0 for the system to choose and read back with getsockname. If any socket
  // step fails, no thread starts and the port stays 0. The thread uses this object's listener, so
  // the object must stay in place while it runs.
  explicit RawServer(std::vector<std::string> answers) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      return;
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this, answers = std::move(answers)] {
      for (const std::string& answer : answers) {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        std::string head;
        char buffer[4096];
        // The request is read to its blank line before answering, because closing a socket with
        // unread input can reset the connection and lose the answer.
        while (head.find("\r\n\r\n") == std::string::npos) {
          const ssize_t n = ::read(client, buffer, sizeof buffer);
          if (n <= 0) break;
          head.append(buffer, static_cast<std::size_t>(n));
        }
        (void)!::write(client, answer.data(), answer.size());
        ::close(client);
      }
    });
  }
  // The thread ends after serving its last answer, so a test must make one request for each
  // answer, or the join keeps waiting on accept.
  ~RawServer() {
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(PageFetchBytes, AServersOwnWordsReachThePageAsValidText) {
  // The answers are served in order, one connection each, so the first fetch gets the image and
  // the second the 404.
  const RawServer server({
      "HTTP/1.1 200 OK\r\nContent-Type: image/p\xffng\xc3\r\nContent-Length: 3\r\n"
      "Connection: close\r\n\r\nabc",
      "HTTP/1.1 404 Not \xfe\x80Here\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
  });
  const auto typed = app::fetch_page_text(server.url());
  ASSERT_TRUE(typed) << typed.error();
  ASSERT_EQ(typed->blocks.size(), 1u);
  const std::string& note = typed->blocks[0].spans.at(0).text;
  EXPECT_TRUE(platform::is_valid_utf8(note)) << note;
  // The stray byte 0xFF and the unfinished sequence starting with 0xC3 each become one replacement
  // character, and the letters around them survive.
  EXPECT_EQ(note, "image/p\uFFFDng\uFFFD, 3 bytes. Open it in the system browser to view it.");

  const auto missing = app::fetch_page_text(server.url());
  ASSERT_FALSE(missing);
  EXPECT_TRUE(platform::is_valid_utf8(missing.error())) << missing.error();
  // The comparison stops before the invalid bytes, so it does not fix how many replacement
  // characters stand for them.
  EXPECT_TRUE(missing.error().starts_with(server.url() + " answered HTTP 404 Not "))
      << missing.error();
}

}  // namespace

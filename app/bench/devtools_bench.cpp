// The DevTools endpoint's costs: a small evaluation's round trip through the endpoint (the
// connection thread, the UI thread's handler and a page that answers at once) beside the same
// frames echoed over a loopback socket; a 1280 × 800 screenshot through the endpoint beside the
// page layer's capture alone; and the steps of a 200-line page script read on every render.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include "app/src/browser/page_capture.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/handle_app_message.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/media/attachments.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/conversation/steps/browser_action.h"
#include "app/tests/devtools_client.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <atomic>
#include <thread>

namespace {

using apptest::DevToolsClient;

// BenchPage's viewport answer repeats this size as the literal 0, 0, 1280, 800, so a change here
// has to be made there too.
constexpr int kWidth = 1280, kHeight = 800;

// A page-like PNG of the screenshot's size, base64 as the page process sends it.
std::string screenshot_base64() {
  // Three bytes a pixel with no padding between rows, 3,072,000 in all. The cast widens the
  // product before it is multiplied.
  std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &rgb[(std::size_t(y) * kWidth + x) * 3];
      // Bands of 18 rows alternate between text and background, and in a text band every third
      // 7-pixel column is a gap. At y = 40, x = 50 is text (40 / 18 = 2, 50 / 7 = 7, 7 % 3 = 1),
      // while x = 42 is a gap (6 % 3 = 0).
      const bool text = (y / 18) % 2 == 0 && (x / 7) % 3 != 0 && x > 40 && x < 900;
      // The gradients stay within a byte: y / 8 reaches 99 and x / 16 reaches 79, so the lowest
      // values are 141 and 166.
      p[0] = text ? 40 : std::uint8_t(240 - y / 8);
      p[1] = text ? 40 : 242;
      p[2] = text ? 50 : std::uint8_t(245 - x / 16);
    }
  std::string png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // The length is passed explicitly because PNG data holds zero bytes; appending also keeps
        // the pieces in order if the encoder hands over more than one.
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
      },
      &png, kWidth, kHeight, 3, rgb.data(), kWidth * 3);
  return app::base64_encode(png);
}

// A page that answers at once: evaluations with a small JSON text, the viewport's measure, and
// the screenshot.
class BenchPage : public app::PageLayer {
 public:
  explicit BenchPage(std::string shot) : shot_(std::move(shot)) {}
  bool set_bounds(const app::PageBounds&) override { return true; }
  bool set_visible(bool) override { return true; }
  bool set_zoom(double) override { return true; }
  void load(std::string_view) override {}
  void reload() override {}
  // The callback is dropped without being called; results come only through call().
  bool run_script(std::string_view, std::function<void(std::string)>, std::string&) override {
    return true;
  }
  // Replies on the caller's thread before returning, so no page delay enters the figures.
  void call(std::string_view method, json::Value params, app::DevToolsReply reply) override {
    if (method == "Page.captureScreenshot") {
      json::Value v = json::Value::object();
      v.set("data", shot_);
      return reply({std::move(v), ""});
    }
    if (method == "Runtime.evaluate") {
      const json::Value* e = params.find("expression");
      // An expression starting with "(async" gets a string that is itself JSON text, holding the
      // number 3. Anything else, a missing or non-string expression included, gets the four
      // viewport numbers.
      const bool wrapped = e && e->is_string() && e->as_string().starts_with("(async");
      return reply(
          {*json::parse(
               wrapped
                   ? R"({"result":{"type":"string","value":"{\"result\":{\"type\":\"number\",\"value\":3,\"description\":\"3\"}}"}})"
                   : R"({"result":{"type":"object","value":[0,0,1280,800]}})"),
           ""});
    }
    // Other methods get an empty object, so a caller waiting for their reply is not left hanging.
    reply({json::Value::object(), ""});
  }

 private:
  std::string shot_;
};

// The endpoint with its UI thread: a root whose active session's tab has a page of `layer`.
class Endpoint {
 public:
  // The endpoint is started and stored before the UI thread begins, because run() reads
  // endpoint_.outbox. If the start fails, the exception leaves before there is a thread to join.
  explicit Endpoint(std::shared_ptr<app::PageLayer> layer) {
    auto started = app::start_devtools_endpoint(channel_.first);
    if (!started) throw std::runtime_error(started.error());
    endpoint_ = *started;
    ui_ = std::thread([this, layer] { run(layer); });
  }
  // Setting stop_ does not signal the waker, so the loop may sit out its 20 ms wait before the
  // join returns.
  ~Endpoint() {
    stop_ = true;
    ui_.join();
  }
  const app::DevToolsEndpoint& endpoint() const { return endpoint_; }

 private:
  // The root is made, used and destroyed on this one thread; the other threads reach it through
  // the channel.
  void run(const std::shared_ptr<app::PageLayer>& layer) {
    app::Root root{app::AppModel{}, channel_.first};
    root.model.active_session_id = "ses_a";
    app::sync_browser_to_active_session(root);
    root.model.browser->url = "http://site.test/";
    // Requests arrive through channel_, and this outbox is the root's way back to the endpoint.
    root.devtools->outbox = endpoint_.outbox;
    // The tab's id and address are ignored: each call wraps the same layer in a new page, marked
    // visible by hand since there is no window to show it.
    root.browser->make_page =
        [layer](std::uint64_t, const std::string&) -> std::expected<app::PageHandle, std::string> {
      auto page = std::make_shared<app::BrowserPage>(layer);
      page->visible = true;
      return page;
    };
    auto waker = std::make_shared<ui::Waker>();
    channel_.second.set_waker(waker);
    // Drains everything queued, then sleeps until the waker fires or 20 ms pass. The timeout is
    // there so that stop_ gets looked at again.
    while (!stop_) {
      while (auto m = channel_.second.try_recv()) app::handle_app_message(root, std::move(*m));
      (void)waker->wait(std::chrono::milliseconds(20));
    }
  }
  // Declared first, so it is ready when the constructor passes its sender on, and outlives the
  // members below.
  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel_ =
      ui::channel<app::AppMessage>();
  app::DevToolsEndpoint endpoint_;
  // Atomic because the owner's thread writes it while the UI thread reads it.
  std::atomic<bool> stop_{false};
  std::thread ui_;
};

// A client attached to the root's one tab; gives its session id.
std::string attach(DevToolsClient& client, const app::DevToolsEndpoint& e) {
  client.upgrade("/devtools/browser/" + e.token);
  client.send_text(R"({"id":1,"method":"Target.getTargets"})");
  // Takes the very next frame as the answer to request 1, with no check of its id.
  const auto targets = json::parse(client.read_frame()->payload);
  const std::string target = targets->pointer("/result/targetInfos/0/targetId")->as_string();
  client.send_text(fmt::format(
      R"({{"id":2,"method":"Target.attachToTarget","params":{{"targetId":"{}"}}}})", target));
  // Other frames may come before the answer; those without a session id in their result are passed
  // over.
  for (;;) {
    const auto answer = json::parse(client.read_frame()->payload);
    if (const json::Value* s = answer->pointer("/result/sessionId")) return s->as_string();
  }
}

// Reads frames until the answer to request `id`.
std::string answer_to(DevToolsClient& client, int id) {
  for (;;) {
    auto frame = client.read_frame();
    if (!frame) throw std::runtime_error("the endpoint went silent");
    // A text search spares the client from parsing a large screenshot answer. The comma keeps id
    // 11 from matching "id":110, and requires another member to follow the id.
    if (frame->payload.find(fmt::format(R"("id":{},)", id)) != std::string::npos)
      return std::move(frame->payload);
  }
}

void EndpointEvaluateRoundTrip(benchmark::State& state) {
  Endpoint e(std::make_shared<BenchPage>(""));
  DevToolsClient client(e.endpoint().port);
  const std::string session = attach(client, e.endpoint());
  // The first request has id 11, clear of the ids 1 and 2 that attach() used.
  int id = 10;
  for (auto _ : state) {
    client.send_text(fmt::format(
        R"({{"id":{},"sessionId":"{}","method":"Runtime.evaluate","params":{{"expression":"1 + 2"}}}})",
        ++id, session));
    benchmark::DoNotOptimize(answer_to(client, id));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EndpointEvaluateRoundTrip)->Unit(benchmark::kMicrosecond);

// The same frames' trip with nothing behind the socket: a thread reads each masked frame and
// sends its payload back unmasked, as the endpoint's threads frame their answers.
void LoopbackEchoRoundTrip(benchmark::State& state) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, so the system picks a free one, and getsockname writes it back here for
  // the client.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener, 1);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  std::thread echo([listener] {
    const int fd = ::accept(listener, nullptr, nullptr);
    std::string buffer;
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      // One recv may bring part of a frame or several, so bytes collect here until a whole frame
      // is present.
      buffer.append(chunk, static_cast<std::size_t>(n));
      // Short frames only: a 7-bit length, a 4-byte mask.
      while (buffer.size() >= 6 &&
             buffer.size() >= 6u + (static_cast<unsigned char>(buffer[1]) & 0x7Fu)) {
        const std::size_t size = static_cast<unsigned char>(buffer[1]) & 0x7F;
        std::string payload = buffer.substr(6, size);
        // Payload byte i is unmasked with mask byte i % 4, held at buffer[2] to buffer[5], so the
        // frame may be erased only afterwards.
        for (std::size_t i = 0; i < size; ++i) payload[i] ^= buffer[2 + i % 4];
        buffer.erase(0, 6 + size);
        const std::string out = app::websocket_frame(1, payload);
        (void)::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
      }
    }
    ::close(fd);
  });
  {
    // The inner scope ends the client before the join: the echo thread leaves its loop only once
    // recv returns zero or less. There is no upgrade, as the echo thread understands only frames.
    DevToolsClient client(ntohs(a.sin_port));
    // These 57 bytes make a 63-byte masked frame, within the 125 that a 7-bit length can give.
    const std::string message = R"({"id":11,"result":{"result":{"type":"number","value":3}}})";
    for (auto _ : state) {
      client.send_text(message);
      benchmark::DoNotOptimize(client.read_frame());
    }
  }
  echo.join();
  ::close(listener);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LoopbackEchoRoundTrip)->Unit(benchmark::kMicrosecond);

void EndpointScreenshotRoundTrip(benchmark::State& state) {
  // The picture is drawn and encoded once, outside the timed loop.
  Endpoint e(std::make_shared<BenchPage>(screenshot_base64()));
  DevToolsClient client(e.endpoint().port);
  const std::string session = attach(client, e.endpoint());
  int id = 10;
  for (auto _ : state) {
    client.send_text(fmt::format(
        R"({{"id":{},"sessionId":"{}","method":"Page.captureScreenshot","params":{{}}}})", ++id,
        session));
    benchmark::DoNotOptimize(answer_to(client, id));
  }
}
BENCHMARK(EndpointScreenshotRoundTrip)->Unit(benchmark::kMillisecond);

void PageLayerCaptureAlone(benchmark::State& state) {
  auto page = std::make_shared<app::BrowserPage>(std::make_shared<BenchPage>(screenshot_base64()));
  page->visible = true;
  for (auto _ : state) {
    std::optional<std::expected<std::string, std::string>> got;
    // The callback writes to a local of this iteration, so the answer must come before the
    // iteration ends; BenchPage replies within the call.
    app::capture_page(page, {}, [&](std::expected<std::string, std::string> r) { got = r; });
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(PageLayerCaptureAlone)->Unit(benchmark::kMillisecond);

// A page script as the agent writes them: navigation, clicks, typing and waits with comments.
std::string page_script(int lines) {
  // The mix includes both comment styles and a quoted string that only looks like a call, besides
  // real calls.
  static constexpr std::string_view kLines[] = {
      "await page.goto('https://www.example.com/app/login?next=%2Fhome');",
      "await page.click('#username'); // the login form",
      "await page.type('someone@example.com');",
      "await page.keyboard.press('Tab');",
      "const box = await page.boxes('.result'); if (box.length > 2) { console.log(box); }",
      "await page.mouse.move(120.5, 80, { steps: 4 });",
      "await page.scroll({ dy: -300 }); /* back to the top */",
      "sleep(1500);",
      "await page.screenshot({ x: 10, y: 20, w: 100, h: 50 });",
      "const text = \"page.click('not a call')\"; await page.waitFor('#done');",
  };
  std::string out;
  // The ten lines repeat in order, so 200 lines hold each of them 20 times.
  for (int i = 0; i < lines; ++i) out += std::string(kLines[i % std::size(kLines)]) + "\n";
  return out;
}

void DescribeBrowserAction200Lines(benchmark::State& state) {
  const std::string code = page_script(200);
  for (auto _ : state) benchmark::DoNotOptimize(app::describe_browser_action(code));
}
BENCHMARK(DescribeBrowserAction200Lines)->Unit(benchmark::kMicrosecond);

}  // namespace

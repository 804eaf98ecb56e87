// The event stream against a fake engine: resuming with Last-Event-ID, the delays, giving up,
// refusals, silent connections and data the decoder cannot read.
#include "json/src/reader.h"
#include "platform/src/wake_flag.h"
#include "quelvarine/src/events/client_event_stream.h"
#include "quelvarine/tests/support/fake_sse_server.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using quelvarine::ClientError;
using qvtest::FakeResponse;

// A decoder of our own: an object's "type" is the event; heartbeats are skipped.
struct TestEvent {
  std::string type;
};

// Unreadable JSON returns the parser's error, which reaches the test as an error item. An empty
// optional means a valid event that yields no item. An object without a string "type" becomes "?",
// so it shows up in a list of types instead of vanishing.
std::expected<std::optional<TestEvent>, json::Error> decode_test_event(std::string_view data) {
  auto value = json::parse(data);
  if (!value) return std::unexpected(value.error());
  const json::Value* type = value->find("type");
  if (type == nullptr || !type->is_string()) return TestEvent{"?"};
  if (type->as_string() == "server.heartbeat") return std::optional<TestEvent>();
  return TestEvent{type->as_string()};
}

// The blank line at the end completes the event. The type is pasted into the JSON unescaped, so it
// must hold no quotes or backslashes.
std::string event(const std::string& id, const std::string& type) {
  return "id: " + id + "\ndata: {\"type\":\"" + type + "\"}\n\n";
}

// Records the delays instead of sleeping; the clock moves by what was slept.
struct FakeTiming {
  // Whole milliseconds: the middle random draw leaves a jitter of a few nanoseconds.
  std::vector<std::chrono::milliseconds> slept;
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  // The callbacks keep a pointer to this object, so it must stay in place for as long as the
  // stream uses them.
  quelvarine::StreamTiming timing() {
    // Returns at once and ignores the wake flag, so a test that stops a stream in mid-delay has to
    // use the real timing.
    return {[this](std::chrono::nanoseconds d, const platform::WakeFlag*) {
              slept.push_back(std::chrono::round<std::chrono::milliseconds>(d));
              // The clock takes the exact delay, not the rounded one. Nothing else moves it, so
              // limits of many minutes pass without real waiting.
              now += d;
            },
            [this] { return now; },
            [] { return 2147483648u; }};  // the middle of the range: no jitter
  }
};

// Events and errors go to separate lists, so their order relative to each other is not kept.
struct Collected {
  std::vector<std::string> types;
  std::vector<std::string> errors;
};

// Ends when the stream ends or after max_items, so a stream that repeats items cannot loop for
// ever. Reconnects that yield no item do not count towards that bound; they happen inside
// next_item().
Collected read_all(quelvarine::EventStream<TestEvent>& stream, std::size_t max_items = 100) {
  Collected out;
  for (std::size_t i = 0; i < max_items; ++i) {
    auto item = stream.next_item();
    if (!item) break;
    if (auto* e = std::get_if<TestEvent>(&*item))
      out.types.push_back(e->type);
    else
      out.errors.push_back(std::get<ClientError>(*item).to_string());
  }
  return out;
}

// The client carries a project folder on purpose: the global stream must leave it out of its
// request. The caller keeps `timing` alive as long as the stream.
quelvarine::EventStream<TestEvent> open(const qvtest::FakeSseServer& server,
                                        quelvarine::EventStreamOptions options,
                                        FakeTiming& timing) {
  return quelvarine::open_global_event_stream<TestEvent>({server.base_url(), "tok", "/project"},
                                                         std::move(options), decode_test_event,
                                                         timing.timing());
}

TEST(EventStream, ResumesWithTheLastEventIdAfterTheBodyEnds) {
  // The closing 404 is what ends the stream. An exhausted script answers 503, which is not among
  // the refusals tested below.
  qvtest::FakeSseServer server({{200, {{event("1", "a")}, {event("2", "server.heartbeat")}}},
                                {200, {{event("3", "b")}}},
                                {404}});
  FakeTiming timing;
  std::vector<std::string> failures;
  quelvarine::EventStreamOptions options;
  options.on_error = std::make_shared<std::function<void(const quelvarine::StreamFailure&)>>(
      [&](const quelvarine::StreamFailure& f) {
        failures.push_back(
            std::holds_alternative<quelvarine::StreamFailure::Ended>(f.cause) ? "ended" : "other");
      });
  auto stream = open(server, options, timing);
  auto got = read_all(stream);
  EXPECT_EQ(got.types, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(got.errors, (std::vector<std::string>{"the server refused the event stream from " +
                                                  server.base_url() +
                                                  "/global/event (status 404); not reconnecting"}));
  EXPECT_EQ(stream.last_event_id(), "3");
  // Two entries for three connections: the final 404 arrives as an error item and is not reported
  // through on_error.
  EXPECT_EQ(failures, (std::vector<std::string>{"ended", "ended"}));
  // A disconnect after a working connection waits the first delay again.
  EXPECT_EQ(timing.slept, (std::vector<std::chrono::milliseconds>{3s, 3s}));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /global/event HTTP/1.1");
  EXPECT_TRUE(server.request_has(0, "Authorization: Bearer tok"));
  EXPECT_TRUE(server.request_has(0, "Accept: text/event-stream"));
  // No id has been seen before the first connection, so the header is left out altogether.
  EXPECT_EQ(requests[0].find("Last-Event-ID"), std::string::npos);
  EXPECT_TRUE(server.request_has(1, "Last-Event-ID: 2"));  // a skipped heartbeat's id counts
  EXPECT_TRUE(server.request_has(2, "Last-Event-ID: 3"));
}

TEST(EventStream, RefusalEndsAtOnceWithoutADelay) {
  // These statuses are final, unlike the 500 and 502 that
  // BadStatusRetriesAndASuccessClearsTheCounters retries.
  for (int status : {401, 403, 404}) {
    qvtest::FakeSseServer server(std::vector<FakeResponse>{FakeResponse{status}});
    FakeTiming timing;
    auto stream = open(server, {}, timing);
    auto got = read_all(stream);
    EXPECT_EQ(got.errors.size(), 1u);
    EXPECT_NE(got.errors[0].find("(status " + std::to_string(status) + "); not reconnecting"),
              std::string::npos);
    EXPECT_TRUE(timing.slept.empty());
    // The server also records requests beyond its script, so a count of one proves there was no
    // second attempt.
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

TEST(EventStream, OnlyAStreamThatAsksForItNamesTheProjectFolder) {
  qvtest::FakeSseServer server(std::vector<FakeResponse>{FakeResponse{404}, FakeResponse{404}});
  FakeTiming timing;
  // The `true` asks for the folder in the query. Its name holds a space, slashes and an ampersand;
  // unescaped, the ampersand would start a new parameter.
  auto scoped = quelvarine::open_event_stream<TestEvent>(
      {server.base_url(), "tok", "/my project/a&b"}, "/event", true, {}, decode_test_event,
      timing.timing());
  // Read to its end before the other stream opens, which fixes the order of the two recorded
  // requests.
  read_all(scoped);
  auto global = open(server, {}, timing);
  read_all(global);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
            "GET /event?directory=%2Fmy+project%2Fa%26b HTTP/1.1");
  EXPECT_EQ(requests[1].substr(0, requests[1].find("\r\n")), "GET /global/event HTTP/1.1");
}

TEST(EventStream, OpensFromTheEngineClientWithItsTokenAndWithoutItsFolder) {
  qvtest::FakeSseServer server({{200, {{event("1", "a")}}}, {404}});
  FakeTiming timing;
  auto client = quelvarine::client_with_directory(
      quelvarine::new_engine_client(server.base_url(), "client-token"), "/project");
  auto stream = quelvarine::open_global_event_stream<TestEvent>(client, {}, decode_test_event,
                                                                timing.timing());
  EXPECT_EQ(read_all(stream).types, (std::vector<std::string>{"a"}));
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // Comparing the whole request line shows that the client's folder was not added as a query.
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /global/event HTTP/1.1");
  EXPECT_TRUE(server.request_has(0, "Authorization: Bearer client-token"));
}

TEST(EventStream, BadStatusRetriesAndASuccessClearsTheCounters) {
  qvtest::FakeSseServer server({{500}, {200, {{event("1", "a")}}}, {502}, {404}});
  FakeTiming timing;
  auto stream = open(server, {}, timing);
  auto got = read_all(stream);
  EXPECT_EQ(got.types, (std::vector<std::string>{"a"}));
  // 500: first delay; body end: first delay again; 502: the second failure in a row doubles.
  EXPECT_EQ(timing.slept, (std::vector<std::chrono::milliseconds>{3s, 3s, 6s}));
}

TEST(EventStream, AnEngineThatNeverAnswersIsGivenUpAfterTheElapsedLimit) {
  std::uint16_t port;
  {
    // Opened only to obtain a port number; once the block closes it, nothing listens there and
    // connections fail.
    qvtest::FakeSseServer closed({});
    port = closed.port();
  }
  FakeTiming timing;
  auto stream = quelvarine::open_global_event_stream<TestEvent>(
      {"http://127.0.0.1:" + std::to_string(port), "tok", std::nullopt}, {}, decode_test_event,
      timing.timing());
  auto got = read_all(stream);
  EXPECT_TRUE(got.types.empty());
  // Giving up is not an item: the stream simply ends, whereas a refusal yields an error first.
  EXPECT_TRUE(got.errors.empty());
  // The delay doubles from 3 s; the next step would be 48 s, so the 30 s cap takes over from
  // there.
  std::vector<std::chrono::milliseconds> expected{3s, 6s, 12s, 24s};
  while (expected.size() < timing.slept.size()) expected.push_back(30s);
  // The expected list is padded to the actual length, so this checks the values only. The totals
  // below check the count: 45 s and 18 delays of 30 s make 585 s, and one more makes 615 s.
  EXPECT_EQ(timing.slept, expected);
  // 3+6+12+24 = 45 s, then 30 s each: the first failure at or past 600 s gives up.
  std::chrono::milliseconds total{};
  for (auto d : timing.slept) total += d;
  EXPECT_GE(total, 600s);
  EXPECT_LT(total - timing.slept.back(), 600s);

  quelvarine::EventStreamOptions limited;
  limited.max_retries = 3;
  FakeTiming counted;
  auto short_stream = quelvarine::open_global_event_stream<TestEvent>(
      {"http://127.0.0.1:" + std::to_string(port), "tok", std::nullopt}, limited, decode_test_event,
      counted.timing());
  read_all(short_stream);
  // Three failed attempts have two delays between them; the third failure ends the stream without
  // another.
  EXPECT_EQ(counted.slept.size(), 2u);
}

// Reads the stream to its end on a thread of its own; whether it ended within `limit`, which only
// a stream that never ends runs out.
bool ends_within(quelvarine::EventStream<TestEvent>& stream, std::chrono::seconds limit) {
  // The async policy is needed: a deferred task would not start by itself, and wait_for would
  // never report it ready.
  auto reading = std::async(std::launch::async, [&stream] { return read_all(stream); });
  if (reading.wait_for(limit) != std::future_status::ready) {
    reading.wait();  // the test fails, and waits for the reader before its stream goes
    return false;
  }
  const auto got = reading.get();
  // Stopping yields neither an event nor an error item, only the end.
  EXPECT_TRUE(got.types.empty());
  EXPECT_TRUE(got.errors.empty());
  return true;
}

TEST(EventStream, AStoppedStreamEndsAtOnceInItsBackOffAndOnASilentConnection) {
  std::uint16_t port;
  {
    qvtest::FakeSseServer closed({});
    port = closed.port();
  }
  // Nobody listens any more once the first attempt has failed: the stream does not wait out an
  // hour of back-off.
  quelvarine::EventStreamOptions options;
  // No fake timing is passed to this stream, so the hour is real and only the flag can end it
  // within the test's limit.
  options.initial_delay = std::chrono::hours(1);
  options.stop = std::make_shared<platform::WakeFlag>();
  std::promise<void> failed;
  // A promise can be fulfilled only once, so a second reported failure would throw. The long delay
  // leaves room for just one.
  options.on_error = std::make_shared<std::function<void(const quelvarine::StreamFailure&)>>(
      [&failed](const quelvarine::StreamFailure&) { failed.set_value(); });
  auto backing_off = quelvarine::open_global_event_stream<TestEvent>(
      {"http://127.0.0.1:" + std::to_string(port), "tok", std::nullopt}, options,
      decode_test_event);
  std::thread stopper([&] {
    // Raises the flag only after the first failure has been reported, so the stop meets the
    // back-off and not the connection attempt.
    failed.get_future().wait();
    options.stop->raise();
  });
  EXPECT_TRUE(ends_within(backing_off, 60s));
  stopper.join();

  // An open connection that stays silent for its hour-long limit ends as soon as it is stopped.
  qvtest::FakeSseServer silent({{200, {}, true}});
  quelvarine::EventStreamOptions quiet;
  quiet.idle_timeout = std::chrono::hours(1);
  quiet.stop = std::make_shared<platform::WakeFlag>();
  auto waiting = quelvarine::open_global_event_stream<TestEvent>(
      {silent.base_url(), "tok", std::nullopt}, quiet, decode_test_event);
  // The server records a request before it answers, so a recorded request means that the
  // connection is already open when the flag goes up.
  std::thread later([&] {
    while (silent.requests().empty()) std::this_thread::sleep_for(10ms);
    quiet.stop->raise();
  });
  EXPECT_TRUE(ends_within(waiting, 60s));
  later.join();

  // Stopped before it starts, it never connects and draws no back-off.
  qvtest::FakeSseServer server({{200, {{event("1", "a")}}}});
  FakeTiming unused;
  // The options still hold the callback whose promise is already fulfilled, so a failure reported
  // by this stream would throw.
  options.stop = std::make_shared<platform::WakeFlag>();
  options.stop->raise();
  auto never = quelvarine::open_global_event_stream<TestEvent>(
      {server.base_url(), "tok", std::nullopt}, options, decode_test_event, unused.timing());
  EXPECT_TRUE(read_all(never).types.empty());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(unused.slept.empty());
}

TEST(EventStream, ASilentConnectionIsDroppedAndResumed) {
  qvtest::FakeSseServer server(
      {{200, {{event("5", "a")}}, true}, {200, {{event("6", "b")}}}, {404}});
  FakeTiming timing;
  quelvarine::EventStreamOptions options;
  // This limit passes in real time, because the fake clock moves only during back-off; hence the
  // short value.
  options.idle_timeout = 200ms;
  std::vector<std::chrono::nanoseconds> idle;
  options.on_error = std::make_shared<std::function<void(const quelvarine::StreamFailure&)>>(
      [&](const quelvarine::StreamFailure& f) {
        // Only idle timeouts are kept; the ordinary end of the second body is reported too but
        // ignored here.
        if (auto* i = std::get_if<quelvarine::StreamFailure::IdleTimeout>(&f.cause))
          idle.push_back(i->idle);
      });
  auto stream = open(server, options, timing);
  auto got = read_all(stream);
  EXPECT_EQ(got.types, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(idle, (std::vector<std::chrono::nanoseconds>{200ms}));
  EXPECT_TRUE(server.request_has(1, "Last-Event-ID: 5"));
}

TEST(EventStream, UndecodableDataIsAnErrorItemAndTheStreamGoesOn) {
  // Both events travel in one piece on one connection, so the good one can arrive only if the bad
  // one did not end the stream.
  qvtest::FakeSseServer server({{200, {{"id: 1\ndata: not json\n\n" + event("2", "a")}}}, {404}});
  FakeTiming timing;
  auto stream = open(server, {}, timing);
  auto first = stream.next_item();
  ASSERT_TRUE(first);
  const auto* error = std::get_if<ClientError>(&*first);
  ASSERT_TRUE(error);
  const auto* decode = error->as<ClientError::Decode>();
  ASSERT_TRUE(decode);
  EXPECT_EQ(decode->body, "not json");
  EXPECT_EQ(decode->status, 200);
  // rfind with position 0 tests for a prefix; the parser's own message follows it and is left
  // open.
  EXPECT_EQ(
      error->to_string().rfind(
          "cannot read the response from " + server.base_url() + "/global/event (status 200): ", 0),
      0u);
  auto second = stream.next_item();
  ASSERT_TRUE(second);
  EXPECT_EQ(std::get<TestEvent>(*second).type, "a");
}

TEST(EventStream, AnIdThatCannotBeSentBackIsIgnoredAndTheLastGoodOneResumes) {
  // Event "b" has an id that cannot go into a header, so the id stays "1" until "c" sets it to
  // "2". Event "c" uses bare carriage returns, which also end lines in an event stream. On the
  // second connection the id of "d" holds a control character, so "2" is sent again. The events
  // themselves are all delivered.
  qvtest::FakeSseServer server(
      {{200,
        {{event("1", "a") +
          "id: \xFF\ndata: {\"type\":\"b\"}\n\nid: 2\rdata: {\"type\":\"c\"}\r\r"}}},
       {200, {{"id: a\x01z\ndata: {\"type\":\"d\"}\n\n"}}},
       {404}});
  FakeTiming timing;
  auto stream = open(server, {}, timing);
  auto got = read_all(stream);
  EXPECT_EQ(got.types, (std::vector<std::string>{"a", "b", "c", "d"}));
  ASSERT_EQ(got.errors.size(), 1u);
  EXPECT_NE(got.errors[0].find("(status 404)"), std::string::npos);
  EXPECT_TRUE(server.request_has(1, "Last-Event-ID: 2"));
  EXPECT_TRUE(server.request_has(2, "Last-Event-ID: 2"));
}

TEST(EventStream, AnIdGivenByTheCallerThatCannotBeSentIsARequestError) {
  qvtest::FakeSseServer server({});
  FakeTiming timing;
  quelvarine::EventStreamOptions options;
  // An unusable id from the server is skipped, but one from the caller is reported, and no request
  // goes out.
  options.last_event_id = "a\x01z";
  auto stream = open(server, options, timing);
  auto got = read_all(stream);
  ASSERT_EQ(got.errors.size(), 1u);
  EXPECT_EQ(got.errors[0].rfind("cannot build the request: ", 0), 0u);
  EXPECT_TRUE(server.requests().empty());
}

TEST(EventStream, AnEventPastTheMemoryBoundDropsTheConnectionAndNothingIsLost) {
  // 65 MB of one line that never ends, then of data lines without the blank line that ends them.
  constexpr std::size_t kMegabytes = (quelvarine::SseParser::kMaxEventBytes >> 20) + 1;
  const std::string megabyte(std::size_t{1} << 20, 'x');
  // The first oversized body tests the bound on a single line, the second the bound on an event
  // made of many shorter lines. Each follows a complete event, whose id the next request must
  // carry.
  qvtest::FakeSseServer server(
      {{200, {{event("1", "a")}, {"data: "}, {megabyte, 0ms, kMegabytes}}},
       {200, {{event("2", "b")}, {"data: " + megabyte + "\n", 0ms, kMegabytes}}},
       {200, {{event("3", "c")}}},
       {404}});
  FakeTiming timing;
  std::vector<std::string> failures;
  quelvarine::EventStreamOptions options;
  options.on_error = std::make_shared<std::function<void(const quelvarine::StreamFailure&)>>(
      [&](const quelvarine::StreamFailure& f) {
        if (auto* failed = std::get_if<quelvarine::StreamFailure::Failed>(&f.cause))
          failures.push_back(failed->message);
      });
  auto stream = open(server, options, timing);
  auto got = read_all(stream);
  EXPECT_EQ(got.types, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(failures,
            (std::vector<std::string>(2, "the server sent a line or an event larger than 64 MB")));
  EXPECT_TRUE(server.request_has(1, "Last-Event-ID: 1"));
  EXPECT_TRUE(server.request_has(2, "Last-Event-ID: 2"));
  // Each connection delivered an event before it failed, so the delay starts again at 3 s every
  // time.
  EXPECT_EQ(timing.slept, (std::vector<std::chrono::milliseconds>{3s, 3s, 3s}));
}

TEST(EventStream, AConnectionThatDeliversNoEventCountsAsAFailedAttempt) {
  // 200 and then: the end at once, silence, a broken half event, the end again.
  qvtest::FakeSseServer server({{200}, {200, {}, true}, {200, {{"data: half"}}}, {200}, {200}});
  FakeTiming timing;
  quelvarine::EventStreamOptions options;
  // The fourth failure in a row ends the stream, after delays of 3, 6 and 12 s, so the fifth
  // response is never used.
  options.max_retries = 4;
  options.idle_timeout = 100ms;
  auto stream = open(server, options, timing);
  auto got = read_all(stream);
  EXPECT_TRUE(got.types.empty());
  // The half event lacks its blank line and is discarded; had it been decoded, its text would have
  // given an error item.
  EXPECT_TRUE(got.errors.empty());
  EXPECT_EQ(server.requests().size(), 4u);
  EXPECT_EQ(timing.slept, (std::vector<std::chrono::milliseconds>{3s, 6s, 12s}));

  quelvarine::EventStreamOptions timed;
  timed.max_elapsed = 10s;
  qvtest::FakeSseServer ending({{200}, {200}, {200}, {200}, {200}});
  FakeTiming clock;
  auto short_stream = open(ending, timed, clock);
  read_all(short_stream);
  // The third failure comes 9 s after the first, within the limit; the fourth, at 21 s, ends it.
  EXPECT_EQ(ending.requests().size(), 4u);
}

}  // namespace

// The server-sent event rules, wherever the chunks break, and the reconnect delays.
#include "quelvarine/src/events/backoff.h"
#include "quelvarine/src/events/sse_parser.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using quelvarine::SseEvent;

}  // namespace

namespace quelvarine {
void PrintTo(const SseEvent& e, std::ostream* os) {
  *os << "{data " << testing::PrintToString(e.data) << ", event " << e.event.value_or("-")
      << ", id " << e.id.value_or("-") << "}";
}
}  // namespace quelvarine

namespace {

struct ParserCase {
  const char* name;
  std::string body;
  std::vector<SseEvent> events;
};

const ParserCase kCases[] = {
    {"data lines join with a line feed, CRLF line ends",
     "data: a\r\ndata: b\r\n\r\n",
     {{"a\nb", std::nullopt, std::nullopt}}},
    {"an id waits for the next emitted event", "id: 7\n\ndata: x\n\n", {{"x", std::nullopt, "7"}}},
    {"comments and unknown fields are ignored",
     ": hello\nretry: 10\nfoo: bar\ndata: x\n\n",
     {{"x", std::nullopt, std::nullopt}}},
    {"an empty data line still makes an event",
     "data\n\ndata:\n\n",
     {{"", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt}}},
    {"one space after the colon is removed",
     "data:  two\ndata:none\n\n",
     {{" two\nnone", std::nullopt, std::nullopt}}},
    {"an empty line without data clears the event name",
     "event: a\n\nevent: b\ndata: d\n\n",
     {{"d", "b", std::nullopt}}},
    {"an id with NUL is ignored, an empty id is kept",
     "id: 1\ndata: a\n\nid: x\0y\ndata: b\n\nid\ndata: c\n\n"s,
     {{"a", std::nullopt, "1"}, {"b", std::nullopt, std::nullopt}, {"c", std::nullopt, ""}}},
    {"field names are case-sensitive",
     "Data: a\nDATA: b\ndata: c\n\n",
     {{"c", std::nullopt, std::nullopt}}},
    {"CR, LF and CRLF all end lines",
     "data: a\rdata: b\r\rdata: c\n\ndata: d\r\n\r\n",
     {{"a\nb", std::nullopt, std::nullopt},
      {"c", std::nullopt, std::nullopt},
      {"d", std::nullopt, std::nullopt}}},
    {"a byte-order mark at the very start is skipped",
     "\xEF\xBB\xBF"
     "data: a\n\n",
     {{"a", std::nullopt, std::nullopt}}},
    {"a byte-order mark later is data",
     "data: a\n\n\xEF\xBB\xBF"
     "data: b\n\ndata: c\n\n",
     {{"a", std::nullopt, std::nullopt}, {"c", std::nullopt, std::nullopt}}},
    {"half a byte-order mark is kept",
     "\xEF\xBB"
     "data: a\n\ndata: b\n\n",
     {{"b", std::nullopt, std::nullopt}}},
    {"an id a header cannot carry is ignored, the last good one stays",
     "id: 1\ndata: a\n\nid: 2\nid: \xFF\ndata: b\n\nid: x\x01y\ndata: c\n\n",
     {{"a", std::nullopt, "1"}, {"b", std::nullopt, "2"}, {"c", std::nullopt, std::nullopt}}},
    {"invalid UTF-8 becomes U+FFFD",
     "data: \xFF!\n\n",
     {{"\xEF\xBF\xBD!", std::nullopt, std::nullopt}}},
    {"an unfinished event is not emitted",
     "data: a\n\ndata: b\n",
     {{"a", std::nullopt, std::nullopt}}},
};

TEST(SseParser, EventsAreTheSameWhereverTheChunksBreak) {
  for (const auto& c : kCases) {
    quelvarine::SseParser whole;
    EXPECT_EQ(whole.push_bytes(c.body), c.events) << c.name;
    for (std::size_t cut = 0; cut <= c.body.size(); ++cut) {
      quelvarine::SseParser split;
      auto events = split.push_bytes(std::string_view(c.body).substr(0, cut));
      for (auto& e : split.push_bytes(std::string_view(c.body).substr(cut)))
        events.push_back(std::move(e));
      EXPECT_EQ(events, c.events) << c.name << " cut at " << cut;
    }
    quelvarine::SseParser bytewise;
    std::vector<SseEvent> events;
    for (const char ch : c.body) bytewise.push_bytes(std::string_view(&ch, 1), events);
    EXPECT_EQ(events, c.events) << c.name << " byte by byte";
  }
}

// The views of one push point into that chunk or into the parser, never into an earlier chunk:
// the bytes of each chunk are spoilt once it was pushed.
TEST(SseParser, ViewsHoldTheirEventsOnceEarlierChunksAreGone) {
  for (const auto& c : kCases) {
    for (std::size_t cut = 0; cut <= c.body.size(); ++cut) {
      quelvarine::SseParser parser;
      std::vector<SseEvent> events;
      std::string chunk;
      for (const std::string_view part :
           {std::string_view(c.body).substr(0, cut), std::string_view(c.body).substr(cut)}) {
        chunk.assign(part);
        for (const auto& v : parser.push_views(chunk))
          events.push_back(SseEvent{std::string(v.data),
                                    v.event ? std::optional<std::string>(*v.event) : std::nullopt,
                                    v.id ? std::optional<std::string>(*v.id) : std::nullopt});
        chunk.assign(chunk.size(), '#');
      }
      EXPECT_EQ(events, c.events) << c.name << " cut at " << cut;
    }
  }
}

TEST(SseParser, ResetForgetsAHalfBuiltEvent) {
  quelvarine::SseParser parser;
  EXPECT_TRUE(parser.push_bytes("id: 3\ndata: half").empty());
  parser.reset();
  EXPECT_EQ(parser.push_bytes("data: new\n\n"),
            (std::vector<SseEvent>{{"new", std::nullopt, std::nullopt}}));
}

TEST(SseParser, ALineOrDataPastTheBoundStopsTheParserUntilReset) {
  struct BoundCase {
    const char* name;
    std::string body;
  };
  const BoundCase cases[] = {
      {"a line that never ends", "data: ok\n\n" + std::string(40, 'x')},
      {"data lines without the closing blank line",
       "data: ok\n\n" + std::string(6, 'x').insert(0, "data: ") + "\n" +
           std::string(6, 'x').insert(0, "data: ") + "\n"},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, c.body.size()}) {
      quelvarine::SseParser parser(12);
      std::vector<SseEvent> events;
      for (std::size_t at = 0; at < c.body.size(); at += chunk)
        parser.push_bytes(std::string_view(c.body).substr(at, chunk), events);
      EXPECT_TRUE(parser.overflowed()) << c.name << " in chunks of " << chunk;
      EXPECT_EQ(events, (std::vector<SseEvent>{{"ok", std::nullopt, std::nullopt}})) << c.name;
      EXPECT_TRUE(parser.push_bytes("\ndata: lost\n\n").empty());
      parser.reset();
      EXPECT_FALSE(parser.overflowed());
      EXPECT_EQ(parser.push_bytes("data: new\n\n"),
                (std::vector<SseEvent>{{"new", std::nullopt, std::nullopt}}))
          << c.name;
    }
  }
}

TEST(BackoffDelay, DoublesUpToTheCapWithJitter) {
  const std::chrono::nanoseconds expected[] = {3s, 3s, 6s, 12s, 24s, 30s, 30s};
  for (std::uint32_t n = 0; n < 7; ++n)
    EXPECT_EQ(quelvarine::backoff_delay(3s, 30s, n, 0.0), expected[n]) << n;
  EXPECT_EQ(quelvarine::backoff_delay(3s, 30s, 1, 0.25), 3750ms);
  EXPECT_EQ(quelvarine::backoff_delay(3s, 30s, 1, -0.25), 2250ms);
  EXPECT_EQ(quelvarine::backoff_delay(std::chrono::nanoseconds::max(),
                                      std::chrono::nanoseconds::max(), 40, 0.0),
            std::chrono::nanoseconds::max());
  EXPECT_DOUBLE_EQ(quelvarine::jitter_from_random(0), -0.25);
  EXPECT_DOUBLE_EQ(quelvarine::jitter_from_random(4294967295u), 0.25);
}

}  // namespace

// The stand-in's own pieces: homes, hosts, ids, the confined tools and the event log.
#include "standin-engine/src/event_bus.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/options.h"
#include "standin-engine/src/request_frame.h"
#include "standin-engine/src/tools.h"
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

namespace standin::test {
namespace {

TEST(Units, DataHome) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> home;
  };
  const std::vector<Case> cases{
      {{{"QUELVARINE_HOME", "/e"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
       "/e/.local/share/quelvarine"},
      {{{"QUELVARINE_HOME", "  "}, {"XDG_DATA_HOME", "/x"}}, "/x/quelvarine"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/quelvarine"},
      {{{"USERPROFILE", "/u"}}, "/u/.local/share/quelvarine"},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto home = data_home([&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::nullopt : std::optional(it->second);
    });
    EXPECT_EQ(home ? std::optional(home->string()) : std::nullopt, c.home);
  }
}

TEST(Units, LoopbackHosts) {
  for (const char* host : {"127.0.0.1", "127.255.0.9", "::1", "[::1]", "localhost"})
    EXPECT_TRUE(is_loopback_host(host)) << host;
  for (const char* host : {"0.0.0.0", "128.0.0.1", "127.0.0", "127.0.0.1.5", "127.0.0.256",
                           "::", "LOCALHOST", "", "1270.0.0.1"}) {
    EXPECT_FALSE(is_loopback_host(host)) << host;
  }
}

TEST(Units, IdsSortInCreationOrderAndAreSafeNames) {
  std::string previous = new_id("msg");
  for (int i = 0; i < 2000; ++i) {
    std::string id = new_id("msg");
    EXPECT_LT(previous, id);
    EXPECT_TRUE(is_safe_id(id)) << id;
    previous = id;
  }
  for (const char* bad : {"", "a/b", "..", "a.b", "a b", "a\\b"})
    EXPECT_FALSE(is_safe_id(bad)) << bad;
}

TEST(Units, ToolsStayInsideTheFolder) {
  TempDir dir;
  auto root = dir.path / "project";
  std::filesystem::create_directories(root / "sub");
  std::filesystem::create_directories(dir.path / "outside");
  std::ofstream(root / "sub" / "a.txt") << "inside";
  std::ofstream(dir.path / "outside" / "b.txt") << "outside";
  std::filesystem::create_directory_symlink(dir.path / "outside", root / "door");
  std::filesystem::create_symlink(root / "sub" / "a.txt", root / "alias.txt");

  EXPECT_EQ(read_tool(root, "sub/a.txt").output, "inside");
  EXPECT_EQ(read_tool(root, "alias.txt").output, "inside");  // a link that stays inside is fine
  EXPECT_EQ(list_tool(root, "").output, "alias.txt\ndoor/\nsub/\n");
  for (const char* path :
       {"../outside/b.txt", "door/b.txt", "sub/../../outside/b.txt", "/etc/passwd"}) {
    ToolOutcome read = read_tool(root, path);
    EXPECT_FALSE(read.ok) << path;
    EXPECT_NE(read.error.find("outside the project folder"), std::string::npos)
        << path << ": " << read.error;
  }
  EXPECT_FALSE(list_tool(root, "door").ok);
  EXPECT_FALSE(read_tool(root, "sub").ok);
}

TEST(Units, EventLogKeepsIdsAndDropsTornLines) {
  TempDir dir;
  auto log = dir.path / "event-log.jsonl";
  {
    EventBus bus(3);
    ASSERT_FALSE(bus.persist_to(log));
    for (int i = 0; i < 5; ++i)
      bus.publish(Json{{"type", "x"}, {"properties", {{"n", i}}}}, i % 2 ? "/p" : "");
  }
  std::ofstream(log, std::ios::app)
      << "{\"id\":6,\"data\":{\"pay";  // a kill in the middle of a line
  EventBus bus(3);
  ASSERT_FALSE(bus.persist_to(log));
  EXPECT_EQ(bus.last_id(), 5);
  auto opening = bus.subscribe(2);
  ASSERT_EQ(opening.replay.size(), 3u);
  EXPECT_EQ(opening.cursor, 2);
  EXPECT_EQ(opening.replay[0].id, 3);
  EXPECT_EQ(Json::parse(opening.replay[1].data),
            Json::parse(R"({"directory":"/p","payload":{"type":"x","properties":{"n":3}}})"));
  EXPECT_EQ(bus.subscribe(99).replay.size(), 0u);
  EXPECT_EQ(bus.subscribe(99).cursor, 5);
  EXPECT_EQ(bus.publish(Json{{"type", "y"}}, ""), 6);
  std::vector<LoggedEvent> live;
  EXPECT_EQ(opening.subscriber->wait(std::chrono::milliseconds(10), live),
            Subscriber::Wait::Events);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].id, 6);
}

// The torn tail of a kill is cut off so the next line starts clean, and a log grown past twice
// the kept events is rewritten behind with the kept ones, the events published meanwhile included.
TEST(Units, EventLogIsCutAtATornLineAndCompactedBehind) {
  TempDir dir;
  auto log = dir.path / "event-log.jsonl";
  auto lines = [&] {
    std::ifstream in(log);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  };
  {
    EventBus bus(3);
    ASSERT_FALSE(bus.persist_to(log));
    bus.publish(Json{{"type", "x"}}, "");
  }
  std::ofstream(log, std::ios::app) << "{\"id\":2,\"data\":{\"pay";
  {
    EventBus bus(3);
    ASSERT_FALSE(bus.persist_to(log));
    // The kept events are read behind the opening; once they are in, only the events published
    // below grow the log, so it is rewritten once, past its sixth line, and not by the reading.
    (void)bus.subscribe(0);
    EXPECT_EQ(bus.publish(Json{{"type", "y"}}, ""), 2);
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(Json::parse(lines()[1])["id"], 2);
    for (int i = 0; i < 5; ++i)
      bus.publish(Json{{"type", "z"}, {"properties", {{"n", i}}}}, "/p");  // ids 3..7
    // Past 2 x 3 lines the log is rewritten on a thread of its own.
    for (int i = 0; i < 200 && lines().size() > 4; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LE(lines().size(), 4u);
    EXPECT_EQ(bus.publish(Json{{"type", "w"}}, ""), 8);
  }
  EventBus reloaded(3);
  ASSERT_FALSE(reloaded.persist_to(log));
  EXPECT_EQ(reloaded.last_id(), 8);
  auto opening = reloaded.subscribe(5);
  ASSERT_EQ(opening.replay.size(), 3u);
  EXPECT_EQ(opening.replay[0].id, 6);
  EXPECT_EQ(Json::parse(opening.replay[0].data),
            Json::parse(R"({"directory":"/p","payload":{"type":"z","properties":{"n":3}}})"));
  EXPECT_EQ(opening.replay[2].id, 8);
}

// A request is framed whole only once its last byte is there, whichever way its body is sent,
// and bytes of the next request after it are left alone.
TEST(Units, RequestsAreFramedOnlyWhenWhole) {
  const std::string host = "Host: 127.0.0.1:4096\r\n";
  const std::vector<std::string> requests{
      "GET /global/health HTTP/1.1\r\n" + host + "\r\n",
      "POST /session HTTP/1.1\r\n" + host + "Content-Length: 7\r\n\r\n{\"a\":1}",
      "POST /session HTTP/1.1\r\n" + host +
          "Transfer-Encoding: chunked\r\n\r\n3;ext=1\r\n{\"a\r\n4\r\n\":1}\r\n0\r\nX-Trailer: "
          "t\r\n\r\n",
  };
  for (const auto& request : requests) {
    std::string pipelined = request + "GET / HTTP/1.1\r\n";
    for (std::size_t cut = 0; cut <= request.size(); ++cut) {
      std::string_view bytes =
          std::string_view(pipelined).substr(0, cut == request.size() ? pipelined.size() : cut);
      auto head = read_request_head(bytes);
      ASSERT_TRUE(head.has_value()) << request << " cut at " << cut << ": " << head.error().message;
      if (!*head) continue;
      auto size = request_size(**head, bytes);
      ASSERT_TRUE(size.has_value()) << request << " cut at " << cut << ": " << size.error().message;
      if (cut < request.size()) {
        EXPECT_FALSE(size->has_value()) << request << " cut at " << cut;
      } else {
        ASSERT_TRUE(size->has_value()) << request;
        EXPECT_EQ(**size, request.size()) << request;
      }
    }
  }
  for (const char* value :
       {"127.0.0.1", "127.0.0.1:80", "LocalHost", "localhost.", "[::1]", "[::1]:4096"}) {
    EXPECT_TRUE(is_loopback_host_header(value)) << value;
  }
  for (const char* value : {"", "evil.example", "127.0.0.1.evil.example", "[::2]:80", "::1",
                            "localhost:http", "[::1]x"}) {
    EXPECT_FALSE(is_loopback_host_header(value)) << value;
  }
}

}  // namespace
}  // namespace standin::test

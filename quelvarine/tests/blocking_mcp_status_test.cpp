// The MCP servers' states handed to workers: one status taken apart on both roads, the map in
// name order, a status that cannot be read kept whole beside the others, and the call against a
// scripted engine and the stand-in engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "json/src/json.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/blocking/records/mcp_status.h"
#include "quelvarine/tests/data/client/fake_engine.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

namespace quelvarine {
namespace {

using blocking::McpStatus;
using blocking::McpStatusMap;

// The words must stand in the order of the variant's alternatives, because the index picks the
// word. A new alternative in the middle would shift the names of those after it.
std::string shown(const McpStatus& status) {
  constexpr std::string_view kWords[] = {"connected",      "disabled",
                                         "failed",         "needs_auth",
                                         "needs_approval", "needs_client_registration",
                                         "pending"};
  // Handled before the lookup because the table has no word for it. A missing tag shows as "-",
  // which keeps it apart from a tag that is present but empty.
  if (const auto* o = std::get_if<blocking::mcp::Other>(&status))
    return "other(" + o->tag.value_or("-") + " " + json::write(o->raw) + ")";
  std::string word(kWords[status.index()]);
  if (const auto* f = std::get_if<blocking::mcp::Failed>(&status))
    return word + "(" + f->error + ")";
  if (const auto* n = std::get_if<blocking::mcp::NeedsClientRegistration>(&status))
    return word + "(" + n->error + ")";
  return word;
}

// Joins the entries in the map's own iteration order and does not sort them, so the expected
// strings also check that order.
std::string shown(const McpStatusMap& map) {
  std::string out;
  for (const auto& [name, status] : map)
    out += (out.empty() ? "" : ", ") + name + ": " + shown(status);
  return out;
}

// Wraps the two overloads above for readers that can fail; T decides which one shows the value.
template <class T>
std::string shown(const std::expected<T, json::Error>& r) {
  return r ? shown(*r) : "error: " + r.error().to_string();
}

// The argument must be valid JSON, since the parse result is dereferenced unchecked. Parsing first
// also means the reader sees a value and not the original text.
std::string by_value(std::string_view status) {
  return shown(blocking::read_mcp_status_value(*json::parse(status)));
}

// The same status as the one entry of an answer read from its text.
std::string by_text(std::string_view status) {
  // The status is pasted in as text and not parsed beforehand, so a repeated key inside it reaches
  // the reader intact.
  auto map = blocking::read_mcp_status_text("{\"s\":" + std::string(status) + "}");
  if (!map) return "error: " + map.error().to_string();
  // The entry is looked at only when there is exactly one; any other number is reported as a
  // count, which avoids dereferencing the start of an empty map.
  return map->size() == 1 ? shown(map->begin()->second) : "entries: " + std::to_string(map->size());
}

TEST(BlockingMcpStatus, OneStatusOnBothRoads) {
  struct Row {
    std::string_view status;
    std::string_view expected;
  };
  // Unknown keys in an object are ignored, as with "attempt", but in an array each position
  // counts: ["pending",1] has one element too many and is kept whole. An absent error reads as
  // empty text, while a null or numeric one makes the whole status unreadable. Tags match by exact
  // case, and a tag that is not a string counts as no tag.
  const Row rows[] = {
      {R"({"status":"connected"})", "connected"},
      {R"({"status":"connected","error":"e","tools":[]})", "connected"},
      {R"({"status":"disabled"})", "disabled"},
      {R"({"status":"needs_auth"})", "needs_auth"},
      {R"({"status":"needs_approval","x":null})", "needs_approval"},
      {R"({"status":"pending","attempt":2})", "pending"},
      {R"({"status":"failed"})", "failed()"},
      {R"({"x":1,"status":"failed","error":"boom"})", "failed(boom)"},
      {R"({"status":"needs_client_registration","error":"register"})",
       "needs_client_registration(register)"},
      {R"(["failed","boom"])", "failed(boom)"},
      {R"(["failed"])", "failed()"},
      {R"(["pending"])", "pending"},
      // What this client cannot take apart is kept as it came, with its tag when it has one.
      {R"({"status":"Connected"})", R"(other(Connected {"status":"Connected"}))"},
      {R"({"status":"degraded","since":1})", R"(other(degraded {"status":"degraded","since":1}))"},
      {R"({"status":""})", R"(other( {"status":""}))"},
      {R"({"status":1})", R"(other(- {"status":1}))"},
      {R"({"status":null})", R"(other(- {"status":null}))"},
      {R"({"error":"no tag"})", R"(other(- {"error":"no tag"}))"},
      {R"({"status":"failed","error":null})", R"(other(failed {"status":"failed","error":null}))"},
      {R"({"status":"failed","error":7})", R"(other(failed {"status":"failed","error":7}))"},
      {R"(["failed","a","b"])", R"(other(failed ["failed","a","b"]))"},
      {R"(["failed",1])", R"(other(failed ["failed",1]))"},
      {R"(["pending",1])", R"(other(pending ["pending",1]))"},
      {"[]", "other(- [])"},
      {"[3]", "other(- [3])"},
      {R"("connected")", R"(other(- "connected"))"},
      {"null", "other(- null)"},
  };
  // Both roads share one expected string, so a change to one reader that is not made to the other
  // fails here.
  for (const Row& r : rows) {
    EXPECT_EQ(by_value(r.status), r.expected) << r.status;
    EXPECT_EQ(by_text(r.status), r.expected) << r.status;
  }
  // Only the text can give a key twice.
  EXPECT_EQ(by_text(R"({"status":"connected","status":"failed"})"),
            R"(other(- {"status":"connected","status":"failed"}))");
  // A repeated error leaves the tag readable, so "failed" is kept, while a repeated status in the
  // case before leaves no tag at all. Either way the raw value still holds both entries.
  EXPECT_EQ(by_text(R"({"status":"failed","error":"a","error":"b"})"),
            R"(other(failed {"status":"failed","error":"a","error":"b"}))");
}

TEST(BlockingMcpStatus, TagWords) {
  // The numbers follow the word order used by `shown`, and 7 stands for any word that is not
  // known. The match is exact: a capital, a trailing space or a mere prefix such as "needs" gives
  // 7.
  const std::pair<std::string_view, std::size_t> rows[] = {
      {"connected", 0},  {"disabled", 1},       {"failed", 2},
      {"needs_auth", 3}, {"needs_approval", 4}, {"needs_client_registration", 5},
      {"pending", 6},    {"Pending", 7},        {"pending ", 7},
      {"", 7},           {"needs", 7},
  };
  for (const auto& [tag, id] : rows) EXPECT_EQ(blocking::mcp_status_tag_id(tag), id) << tag;
}

TEST(BlockingMcpStatus, TheMapInNameOrder) {
  // Names are ordered by their bytes, so a capital "B" comes before "a", and "a" before "ab". The
  // bad status of "y" costs only its own entry, not the map.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"{}", ""},
      {R"({"b":["pending"],"a":["pending"],"ab":["pending"]})",
       "a: pending, ab: pending, b: pending"},
      {R"({"b":["disabled"],"a":["disabled"],"B":["disabled"]})",
       "B: disabled, a: disabled, b: disabled"},
      // One broken server is shown as such; the others read.
      {R"({"z":{"status":"connected"},"y":{"oops":true},"x":["failed","down"]})",
       R"(x: failed(down), y: other(- {"oops":true}), z: connected)"},
  };
  for (const auto& [text, expected] : rows) {
    EXPECT_EQ(shown(blocking::read_mcp_status_text(text)), expected) << text;
    EXPECT_EQ(shown(blocking::read_mcp_status_map_value(*json::parse(text))), expected) << text;
  }
  // A server named twice is not an error: the later status replaces the earlier one. This differs
  // from a key repeated inside a status, which makes that status unreadable.
  EXPECT_EQ(shown(blocking::read_mcp_status_text(R"({"a":["pending"],"a":["disabled"]})")),
            "a: disabled");
  // The map itself must be an object; only the statuses in it are read leniently. The text road
  // adds a position to the same message, and the stray "x" in "{} x" is the fourth character,
  // hence column 4.
  EXPECT_EQ(shown(blocking::read_mcp_status_map_value(*json::parse("[]"))),
            "error: invalid type: sequence, expected a map");
  EXPECT_EQ(shown(blocking::read_mcp_status_text("[]")),
            "error: invalid type: sequence, expected a map at line 1 column 0");
  EXPECT_EQ(shown(blocking::read_mcp_status_text("{} x")),
            "error: trailing characters at line 1 column 4");
}

class BlockingMcpStatusCall : public ::testing::Test {
 protected:
  // Declared before `client`, whose initialiser needs the engine's address.
  qvtest::FakeEngine engine;
  BlockingClient client{client_with_directory(new_engine_client(engine.base_url(), "t"), "/w")};

  std::string call(int status, std::string body) {
    engine.answer(status, std::move(body));
    auto r = client.blocking_mcp_status();
    return r ? shown(*r) : "error: " + r.error().full_text();
  }
};

TEST_F(BlockingMcpStatusCall, AsksTheFolderAndKeepsEveryServer) {
  // "broken" has an error that is not text, so it is kept raw with its tag, and "docs" has a tag
  // this client does not know. Neither makes the call fail, and the answer comes back in name
  // order, not the engine's.
  EXPECT_EQ(
      call(200,
           R"({"tracker":{"status":"needs_auth"},"search":{"status":"failed","error":"refused"},)"
           R"("broken":{"status":"failed","error":false},"docs":{"status":"weird"}})"),
      R"(broken: other(failed {"status":"failed","error":false}), docs: other(weird {"status":"weird"}), )"
      R"(search: failed(refused), tracker: needs_auth)");
  EXPECT_EQ(engine.last().method, "GET");
  EXPECT_EQ(engine.last().target, "/mcp?directory=%2Fw");
  // No servers is a success with nothing to show, which is different from the failure below.
  EXPECT_EQ(call(200, "{}"), "");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  // The second call, for the message, runs only when the check fails.
  EXPECT_EQ(call(200, "[1]").rfind("error: cannot read the server's reply (", 0), 0u)
      << call(200, "[1]");
  // The text shown is the message inside "data"; the error's "name" is not part of it.
  EXPECT_EQ(call(500, R"({"name":"UnknownError","data":{"message":"mcp is down"}})"),
            "error: mcp is down");
}

TEST(BlockingMcpStatusStandin, TheStandinsServers) {
  if (!std::filesystem::exists(qvtest::standin_binary()))
    GTEST_SKIP() << "the stand-in engine is not built";
  // Declared before the engine that is started in it, so the folder object outlives that engine
  // when the test ends.
  qvtest::TempDir home;
  auto started = qvtest::start_standin(home.path());
  ASSERT_TRUE(started.has_value()) << started.error().to_string();
  // The client below is bound to this folder, so it is created before the first request names it.
  std::filesystem::create_directories(home / "project");
  BlockingClient client{client_with_directory(new_engine_client(started->url(), started->token()),
                                              (home / "project").string())};
  auto statuses = client.blocking_mcp_status();
  ASSERT_TRUE(statuses) << statuses.error().full_text();
  // "Archive" comes first because capitals sort before small letters. The failed server shows its
  // error text in full, address included.
  EXPECT_EQ(
      shown(*statuses),
      "Archive: pending, docs: connected, notes: disabled, search: failed(connection refused by "
      "127.0.0.1:7001), tracker: needs_auth");
}

}  // namespace
}  // namespace quelvarine

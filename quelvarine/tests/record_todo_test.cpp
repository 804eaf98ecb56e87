// Todos and the work items of agent teams: free-text against open-enum status, optional against
// required lists, both forms, and todos written back as values.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/todo.h"
#include "quelvarine/src/gen/api/work_item.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Keys stand in the order the writer emits them, so the string serves both as input and as
// expected output.
const std::string kTodo =
    R"({"content":"Write tests","status":"someday","priority":"urgent-ish","id":"t1"})";
// Cuts the closing brace, appends `extra` and closes the object again, so `extra` has to begin
// with a comma.
std::string todo(std::string_view extra) {
  return kTodo.substr(0, kTodo.size() - 1) + std::string(extra) + "}";
}

TEST(RecordTodo, FromText) {
  // A null list is dropped on writing while an empty one stays, and repeated entries are kept.
  // `blockedBy` and `active_form` match no field and are skipped like other unknown keys. By
  // position the order is content, activeForm, status, priority, id, blocks, blocked_by, and the
  // optional positions at the end may be absent.
  const Case reads[] = {
      {kTodo, kTodo},
      {R"({"id":"t1","priority":"urgent-ish","status":"someday","content":"Write tests"})", kTodo},
      {todo(R"(,"blocks":null)"), kTodo},
      {todo(R"(,"blocks":[])"), todo(R"(,"blocks":[])")},
      {todo(R"(,"blocks":["a","a"],"activeForm":"Writing tests")"),
       R"({"content":"Write tests","activeForm":"Writing tests","status":"someday","priority":"urgent-ish","id":"t1",)"
       R"("blocks":["a","a"]})"},
      {todo(R"(,"blockedBy":["x"],"active_form":"y","type":{"any":[1]})"), kTodo},
      {R"(["c",null,"s","p","t1",["b"],["a"]])",
       R"({"content":"c","status":"s","priority":"p","id":"t1","blocks":["b"],"blocked_by":["a"]})"},
      {R"(["c",null,"s","p","t1"])", R"({"content":"c","status":"s","priority":"p","id":"t1"})"},
  };
  for (const Case& c : reads) EXPECT_EQ(from_text<Todo>(c.text), c.expected) << c.text;

  // The length in an array error is the index of the first required position without an element,
  // not the array's size: `["c"]` has one element, position 1 is optional, so status at position 2
  // fails with length 2. A wrong type is reported when it is met, so `"id":5` wins over the absent
  // content.
  const Failure failures[] = {
      {todo(R"(,"blocked_by":[1])"), "invalid type: integer `1`, expected a string", "[1"},
      {todo(R"(,"blocks":"a")"), "invalid type: string \"a\", expected a sequence", R"("a")"},
      {R"({"content":"c","status":"s","id":"t1"})", "missing field `priority`", "}"},
      {R"({"status":"s","priority":"p"})", "missing field `content`", "}"},
      {R"({"status":"s","id":5})", "invalid type: integer `5`, expected a string", "5"},
      {R"(["c",null,"s","p"])", "invalid length 4, expected struct Todo with 7 elements", "]"},
      {R"(["c"])", "invalid length 2, expected struct Todo with 7 elements", "]"},
      {R"(["c",null,"s","p","t1",null,null,"x"])", "trailing characters", "null,\""},
  };
  for (const Failure& f : failures) EXPECT_EQ(from_text<Todo>(f.text), f.expected()) << f.text;

  // The list answer of a session's todos.
  EXPECT_EQ(records::read_text<std::vector<Todo>>("[]")->size(), 0u);
  EXPECT_EQ(records::read_text<std::vector<Todo>>("{}").error().to_string(),
            "invalid type: map, expected a sequence at line 1 column 0");
  // A parsed value carries no text position, so this message ends without the line and column that
  // the text read adds.
  EXPECT_EQ(records::read_value<std::vector<Todo>>(*json::parse("[5]")).error().to_string(),
            "invalid type: integer `5`, expected struct Todo");
  // The index is the field's place in the array form, counted from 0, and -1 means no field has
  // that exact spelling.
  EXPECT_EQ(match_todo_field_name("blocked_by"), 6);
  EXPECT_EQ(match_todo_field_name("blockedBy"), -1);
}

TEST(RecordTodo, WrittenAsValues) {
  Todo t{"c", std::nullopt, "pending", "high", "t1", std::nullopt, std::nullopt};
  EXPECT_EQ(json::write(records::write_value(t)),
            R"({"content":"c","status":"pending","priority":"high","id":"t1"})");
  t.active_form = "doing c";
  // An engaged but empty list is written as `[]`; only `std::nullopt` leaves the key out.
  t.blocked_by = std::vector<std::string>{};
  EXPECT_EQ(
      json::write(records::write_value(t)),
      R"({"content":"c","activeForm":"doing c","status":"pending","priority":"high","id":"t1","blocked_by":[]})");
  std::vector<Todo> list{t, t};
  EXPECT_EQ(*records::read_value<std::vector<Todo>>(records::write_value(list)), list);
}

const std::string kItem =
    R"({"id":"w1","subject":"s","description":"d","status":"pending","blocks":[],"blocked_by":["w0"],)"
    R"("created":1700000000000,"updated":2})";
// Differs from `kItem` in the two times alone: they are read as f64, so the integer 2 comes back
// as 2.0.
const std::string kItemWritten =
    R"({"id":"w1","subject":"s","description":"d","status":"pending","blocks":[],"blocked_by":["w0"],)"
    R"("created":1700000000000.0,"updated":2.0})";
std::string item(std::string_view extra) {
  return kItem.substr(0, kItem.size() - 1) + std::string(extra) + "}";
}
std::string item_written(std::string_view extra) {
  return kItemWritten.substr(0, kItemWritten.size() - 1) + std::string(extra) + "}";
}
// Erases from the quoted key up to and including the comma before the next key, so "blocks"
// removes `"blocks":[],`. The key must be present and not the last one, and its value must not
// contain a comma followed by a quote, since that is where the cut ends.
std::string item_without(std::string_view key) {
  std::string s = kItem;
  std::size_t from = s.find("\"" + std::string(key) + "\"");
  std::size_t to = s.find(",\"", from + 1);
  s.erase(from, to - from + 1);
  return s;
}

TEST(RecordTodo, WorkItems) {
  // The second case moves status to the end: `"status":"pending",` is 19 characters long, and its
  // offset in `kItem` still holds because `item` only appends. Metadata keeps its key order and
  // its integer 1, unlike the times. The eight-element array reports length 9 because position 8
  // is optional and position 9, created, is required.
  const Case cases[] = {
      {kItem, kItemWritten},
      {item(R"(,"status":"blocked")").replace(kItem.find(R"("status":"pending",)"), 19, ""),
       kItemWritten.substr(0, kItemWritten.find(R"("status")")) + R"("status":"blocked",)" +
           kItemWritten.substr(kItemWritten.find(R"("blocks")"))},
      {item(R"(,"metadata":{"b":1,"a":[null]},"owner":null)"),
       kItemWritten.substr(0, kItemWritten.find(R"(,"created")")) +
           R"(,"metadata":{"b":1,"a":[null]})" +
           kItemWritten.substr(kItemWritten.find(R"(,"created")"))},
      {item_without("blocks"), "error: missing field `blocks`"},
      {item_without("id"), "error: missing field `id`"},
      {item(R"(,"metadata":"x")"), "error: invalid type: string \"x\", expected a map"},
      {R"({"blocks":null})", "error: invalid type: null, expected a sequence"},
      {R"({"status":5})", "error: data did not match any variant of untagged enum WorkitemStatus"},
      {R"({"created":"1700000000000"})",
       "error: invalid type: string \"1700000000000\", expected f64"},
      {R"(["w1","s","d",null,"in_progress",null,[],[]])",
       "error: invalid length 9, expected struct Workitem with 11 elements"},
      {R"(["w1","s","d"])", "error: invalid length 4, expected struct Workitem with 11 elements"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_value<Workitem>(c.text), c.expected) << c.text;
  // Feeds the written form back in, so times spelled with a fraction must be readable too.
  auto blocked = records::read_text<Workitem>(item_written(""));
  ASSERT_TRUE(blocked);
  EXPECT_TRUE(blocked->status == WorkitemStatusKnown::Pending);
  EXPECT_EQ(match_workitem_field_name("updated"), 10);
  EXPECT_EQ(match_workitem_field_name("blockedBy"), -1);
}

}  // namespace
}  // namespace quelvarine

// The items a todo list shows: the call's input "todos" read as todo records, in their order.
#include "app/src/views/conversation/todo_list.h"

#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

namespace {

// Joins content and status into one string, so a single comparison checks both fields and the
// order.
std::vector<std::string> contents(const std::vector<quelvarine::blocking::Todo>& todos) {
  std::vector<std::string> out;
  for (const auto& t : todos) out.push_back(t.content + "/" + t.status);
  return out;
}

TEST(TodoItems, ReadsTheInputsListInOrder) {
  // Ids and priorities run against the written order, so sorting by either would show. The status
  // "Completed" keeps its capital: it is passed on as written.
  const auto part = steps_test::tool_part(
      {.tool = "todowrite",
       .input = R"({"todos":[{"content":"b","status":"completed","priority":"high","id":"2"},
                             {"content":"a","status":"Completed","priority":"low","id":"1"}]})"});
  EXPECT_EQ(contents(app::todo_items(part)),
            (std::vector<std::string>{"b/completed", "a/Completed"}));
}

TEST(TodoItems, AnythingElseIsAnEmptyList) {
  // In turn: a string in place of the list, entries that are not records, a missing key, a list at
  // the top level, and null. None of them is an error to the caller.
  for (const char* input :
       {R"({"todos":"none"})", R"({"todos":[1,2]})", R"({"other":[]})", R"(["todos"])", "null"}) {
    const auto part = steps_test::tool_part({.tool = "todowrite", .input = input});
    EXPECT_TRUE(app::todo_items(part).empty()) << input;
  }
  // A text part has no tool input to read, whatever its text says.
  EXPECT_TRUE(app::todo_items(app::TextPart{"todos"}).empty());
}

}  // namespace

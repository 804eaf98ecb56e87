// Reading tool calls out of transcript parts: the "call_tool" wrapper, kinds, paths, failure,
// stopping and icons.
#include "app/src/model/tool_call.h"

#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using app::StepKind;
using steps_test::HeldCall;
using steps_test::ToolCallPart;

TEST(EffectiveToolCall, LooksThroughTheCallToolWrapper) {
  // Classification has to see the inner name: the same outer tool gives Read here and Other in the
  // loop below, where the wrapper stays closed.
  HeldCall wrapped(
      {.tool = "call_tool", .input = R"({"name":"read","arguments":{"filePath":"/p/a.txt"}})"});
  EXPECT_EQ(wrapped.call.name, "read");
  EXPECT_EQ(*wrapped.call.input, steps_test::json_of(R"({"filePath":"/p/a.txt"})"));
  EXPECT_EQ(app::classify_tool(wrapped.call), StepKind::Read);

  // Each input breaks one condition for unwrapping: an empty name, no arguments, a name that is a
  // number, an array in place of an object. The call then keeps its outer name and its whole
  // input, so nothing of a malformed wrapper is lost.
  for (const char* input : {R"({"name":"","arguments":{}})", R"({"name":"read"})",
                            R"({"name":3,"arguments":{}})", R"(["read"])"}) {
    HeldCall kept({.tool = "call_tool", .input = input});
    EXPECT_EQ(kept.call.name, "call_tool") << input;
    EXPECT_EQ(*kept.call.input, steps_test::json_of(input)) << input;
    EXPECT_EQ(app::classify_tool(kept.call), StepKind::Other) << input;
  }

  // A part that is not a tool call gives an empty optional, not a blank call, so a caller has to
  // test the result before reading it.
  EXPECT_FALSE(app::effective_tool_call(app::TextPart{"hello"}).has_value());
}

TEST(ClassifyTool, FollowsTheNameTable) {
  struct Case {
    std::string name;
    std::string metadata;
    StepKind kind;
  };
  // Names match exactly and by case, so "Bash" is Other. The built-in browser's tools match by
  // prefix instead: the bare "mcp__builtin_browser__" is enough, while the shorter
  // "mcp__builtin_brows" is not. For "write" the metadata decides between Write and Edit, and only
  // a boolean true makes it an Edit; the string "true" does not.
  const Case cases[] = {
      {"bash", "null", StepKind::Shell},
      {"bash-persistent", "null", StepKind::Shell},
      {"Bash", "null", StepKind::Other},
      {"write", "null", StepKind::Write},
      {"write", R"({"exists":true})", StepKind::Edit},
      {"write", R"({"exists":"true"})", StepKind::Write},
      {"write", R"({"exists":false})", StepKind::Write},
      {"apply_patch", "null", StepKind::Edit},
      {"glob", "null", StepKind::Search},
      {"ls", "null", StepKind::List},
      {"webfetch", "null", StepKind::Fetch},
      {"websearch", "null", StepKind::WebSearch},
      {"browser_run", "null", StepKind::Browser},
      {"mcp__builtin_browser__", "null", StepKind::Browser},
      {"mcp__builtin_browser__click", "null", StepKind::Browser},
      {"mcp__builtin_brows", "null", StepKind::Other},
      {"task", "null", StepKind::Subagent},
      {"question", "null", StepKind::Question},
      {"", "null", StepKind::Other},
      {"invalid", "null", StepKind::Other},
      {"mcp__files__read", "null", StepKind::Other},
  };
  for (const Case& c : cases) {
    HeldCall held({.tool = c.name, .metadata = c.metadata});
    // The metadata is printed too, because several rows share the name "write" and the name alone
    // would not tell which one failed.
    EXPECT_EQ(app::classify_tool(held.call), c.kind) << c.name << " " << c.metadata;
  }
}

TEST(ToolInputPath, TakesTheFirstStringKeyElseTheTitle) {
  struct Case {
    std::string input;
    std::string title;
    std::optional<std::string> path;
  };
  // The first key holding a string decides, even when that string is blank. The number 3 is passed
  // over and "docs/x.md" is taken, but three spaces end the search, leaving the title or, with no
  // title, no path. A path under the root "/p" loses that prefix, whether it came from a key or
  // the title; one outside stays whole. Nothing is trimmed, so the leading space in " /p/spaced "
  // keeps it from matching the root.
  const Case cases[] = {
      {R"({"filePath":"/p/src/a.rs"})", "", "src/a.rs"},
      {R"({"filepath":"/p/b.rs"})", "", "b.rs"},
      {R"({"filePath":3,"path":"docs/x.md"})", "", "docs/x.md"},
      {R"({"filePath":"   ","path":"docs/x.md"})", "/p/t.md", "t.md"},
      {R"({"filePath":"   ","path":"docs/x.md"})", "", std::nullopt},
      {R"({"file_path":" /p/spaced "})", "", " /p/spaced "},
      {"null", "/elsewhere/t.md", "/elsewhere/t.md"},
  };
  for (const Case& c : cases) {
    HeldCall held({.tool = "read", .input = c.input, .title = c.title});
    EXPECT_EQ(app::tool_input_path(held.call, "/p"), c.path) << c.input;
  }
}

TEST(FirstInputText, StopsAtTheFirstStringKey) {
  // An empty string still counts as found, so "names" is not tried and the result is nothing.
  HeldCall blank({.tool = "tool_search", .input = R"({"query":"","names":"a,b"})"});
  EXPECT_EQ(app::first_input_text(blank.call, {"query", "names"}), std::nullopt);
  // A value that is not a string is skipped, and the text taken from the next key keeps its
  // leading space.
  HeldCall skipped({.tool = "tool_search", .input = R"({"query":7,"names":" a,b"})"});
  EXPECT_EQ(app::first_input_text(skipped.call, {"query", "names"}), " a,b");
  // The input is itself a JSON string, not an object, so there is no key to look up.
  HeldCall none({.tool = "tool_search", .input = R"("query")"});
  EXPECT_EQ(app::first_input_text(none.call, {"query"}), std::nullopt);
}

TEST(CallFailed, StatusExitCodeOrInvalidName) {
  struct Case {
    std::string tool, status, metadata, output;
    bool failed, aborted;
  };
  // An "error" status fails the call, and so does the tool name "invalid" even when completed. Of
  // the exit values here only the integer 2 does: -1, 0, the fractional form 1.0 and the string
  // "2" all pass. Aborted needs the error status as well as the word in the output, which is
  // matched even in capitals.
  const Case cases[] = {
      {"bash", "error", "null", "Tool execution ABORTED by user", true, true},
      {"bash", "error", "null", "boom", true, false},
      {"bash", "completed", R"({"exit":2})", "", true, false},
      {"bash", "completed", R"({"exit":-1})", "", false, false},
      {"bash", "completed", R"({"exit":0})", "", false, false},
      {"bash", "completed", R"({"exit":1.0})", "", false, false},
      {"bash", "completed", R"({"exit":"2"})", "", false, false},
      {"bash", "completed", "null", "aborted", false, false},
      {"invalid", "completed", "null", "", true, false},
  };
  for (const Case& c : cases) {
    HeldCall held({.tool = c.tool, .metadata = c.metadata, .status = c.status, .output = c.output});
    EXPECT_EQ(app::call_failed(held.call), c.failed) << c.tool << c.status << c.metadata;
    // The first two rows differ only in their output, so that is what this message prints.
    EXPECT_EQ(app::call_aborted(held.call), c.aborted) << c.tool << c.status << c.output;
  }
}

TEST(StepIcon, ByKindAndPictures) {
  struct Case {
    std::string tool;
    int pictures;
    std::string icon;
  };
  // A picture changes the icon of "read". The built-in browser's click has the shape of an "mcp__"
  // server tool but gets its kind's globe, not the plug. The plug needs both a server and a tool
  // in the name: "mcp__files" has no second part and falls back to the wrench, like an unknown
  // name.
  const Case cases[] = {
      {"bash", 0, "icons/square-terminal.svg"},
      {"write", 0, "icons/file-plus.svg"},
      {"edit", 0, "icons/file-pen.svg"},
      {"read", 0, "icons/file-text.svg"},
      {"read", 1, "icons/images.svg"},
      {"grep", 0, "icons/search.svg"},
      {"list", 0, "icons/folder.svg"},
      {"websearch", 0, "icons/globe.svg"},
      {"mcp__builtin_browser__click", 0, "icons/globe.svg"},
      {"task", 0, "icons/bot.svg"},
      {"question", 0, "icons/message-circle-question.svg"},
      {"mcp__files__read", 0, "icons/plug.svg"},
      {"mcp__files", 0, "icons/wrench.svg"},
      {"frobnicate", 0, "icons/wrench.svg"},
  };
  for (const Case& c : cases) {
    HeldCall held({.tool = c.tool, .pictures = c.pictures});
    EXPECT_EQ(app::step_icon(held.call), c.icon) << c.tool;
  }
}

TEST(GroupIcon, MostFrequentWithTiesToTheFirstSeen) {
  HeldCall shell({.tool = "bash"});
  HeldCall edit({.tool = "edit"});
  // One call of each kind is a tie, so order decides; below, two edits outvote the shell call that
  // came first, and an empty group gets the fallback wrench.
  EXPECT_EQ(app::group_icon({shell.call, edit.call}), "icons/square-terminal.svg");
  EXPECT_EQ(app::group_icon({shell.call, edit.call, edit.call}), "icons/file-pen.svg");
  EXPECT_EQ(app::group_icon({}), "icons/wrench.svg");
}

}  // namespace

// Titles of tool steps and summaries of step groups.
#include "app/src/views/conversation/steps/step_title.h"
#include "app/src/views/split/split_view.h"

#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using app::StepTitle;
using steps_test::HeldCall;
using steps_test::ToolCallPart;

// Checks the wording of tool steps at three levels: the title of a single step, the line the split
// view makes of it, and the summary of a group. A title is an optional verb, a subject and a flag
// that tells whether the subject is code. The split line puts a mark before that wording and may
// end it with a status word. The group title counts calls by kind. Paths are worked out against
// the project folder "/p".
StepTitle title(std::optional<std::string> verb, std::string subject, bool code) {
  // StepTitle holds the subject first, while this helper takes the verb first so the cases read
  // like the shown title.
  return {std::move(subject), std::move(verb), code};
}

TEST(StepTitle, ByKind) {
  struct Case {
    ToolCallPart given;
    StepTitle expected;
  };
  // Where a call's own input gives no subject, its title is used. A blank grep pattern goes
  // straight to the title and does not try the query. For bash a description replaces both verb
  // and command; otherwise only the first line of the command is shown, so "\nmake" gives an empty
  // subject, while a wholly blank command gives the title. An mcp name needs both a server and a
  // tool part: "mcp__lonely" is worded like an unknown tool. Underscores in the tool part become
  // spaces, so "a__b" has two.
  const Case cases[] = {
      {{.tool = "read", .input = R"({"filePath":"/p/src/main.rs"})"},
       title("Read", "main.rs", false)},
      {{.tool = "read", .input = R"({"filePath":"/p/src/"})"}, title("Read", "", false)},
      {{.tool = "read", .input = R"({"filePath":"C:\\w\\shot.png"})"},
       title("Read", "shot.png", false)},
      {{.tool = "write", .title = "/p/docs/new.md"}, title("Created", "new.md", false)},
      {{.tool = "write", .input = R"({"filePath":"/p/a.txt"})", .metadata = R"({"exists":true})"},
       title("Updated", "a.txt", false)},
      {{.tool = "edit", .input = R"({"filePath":"/p/a.txt"})"}, title("Edited", "a.txt", false)},
      {{.tool = "glob", .input = R"({"pattern":"**/*.rs"})"},
       title("Listed files matching", "**/*.rs", true)},
      {{.tool = "codesearch", .input = R"({"query":"parse"})"},
       title("Searched for", "parse", true)},
      {{.tool = "grep", .input = R"({"pattern":"  ","query":"q"})", .title = "the title"},
       title("Searched for", "the title", true)},
      {{.tool = "list"}, title("Listed", ".", true)},
      {{.tool = "list", .input = R"({"path":"/p/src/deep"})"}, title("Listed", "src/deep", true)},
      {{.tool = "webfetch", .input = R"({"url":"https://example.org/"})"},
       title("Fetched", "https://example.org/", false)},
      {{.tool = "websearch", .input = R"({"query":" "})", .title = "t"},
       title("Searched the web for", "t", false)},
      {{.tool = "task", .input = R"({"description":"Find the bug"})"},
       title("Ran subagent", "Find the bug", false)},
      {{.tool = "question", .input = R"({"questions":[{"question":" Which? "}]})"},
       title("Asked", " Which? ", false)},
      {{.tool = "question", .input = "{}"}, title("Asked", "", false)},
      {{.tool = "bash", .input = R"({"command":"ls -la\nrm x","description":"  List files "})"},
       title(std::nullopt, "List files", false)},
      {{.tool = "bash", .input = R"({"command":"  make test  \nmore"})"},
       title("Ran", "make test", true)},
      {{.tool = "bash", .input = R"({"command":"\nmake"})"}, title("Ran", "", true)},
      {{.tool = "bash", .input = R"({"command":" "})", .title = "fallback cmd"},
       title("Ran", "fallback cmd", true)},
      {{.tool = "invalid", .input = "{}"}, title("Couldn't call", "a tool", true)},
      {{.tool = "invalid", .input = R"({"tool":"frob"})"}, title("Couldn't call", "frob", true)},
      {{.tool = "tool_search", .input = R"({"names":"a,b"})"},
       title("Looked up tools", "a,b", false)},
      {{.tool = "mcp__github__create_pull-request"},
       title("Used github", "create pull request", false)},
      {{.tool = "mcp__files__a__b"}, title("Used files", "a  b", false)},
      {{.tool = "frobnicate", .title = "the subject"}, title("Frobnicate", "the subject", false)},
      {{.tool = "mcp__lonely", .title = "t"}, title("Mcp__lonely", "t", false)},
      // A plan's step keeps what the person decided.
      {{.tool = "exit_plan_mode", .input = R"({"plan":"## Plan"})"},
       title(std::nullopt, "Plan approved", false)},
      {{.tool = "exit_plan_mode", .status = "error", .output = "keep planning: later"},
       title(std::nullopt, "Kept planning", false)},
      {{.tool = "exit_plan_mode", .status = "running"},
       title(std::nullopt, "Plan ready for review", false)},
  };
  for (const Case& c : cases) {
    HeldCall held(c.given);
    // The folder "/p" is what makes "/p/src/deep" read as "src/deep" in the list case.
    EXPECT_EQ(app::step_title(held.call, "/p"), c.expected) << c.given.tool << " " << c.given.input;
  }
}

// The split view words a step as the transcript does, after the mark of how it ended, and ends a
// step the transcript badges with the badge's word: a command that exited with a code failed.
TEST(SplitToolStep, WordsAStepAsTheTranscriptDoes) {
  struct Case {
    ToolCallPart given;
    std::string line;
    bool failed = false;
  };
  // The mark and the failed flag are separate. A stopped command and a plan that was not approved
  // both get the cross without counting as failed, and the plan gets no ending word either. A
  // command with exit 1 counts as failed although its status is not an error. Pending and running
  // share one mark, but only pending adds a word.
  const Case cases[] = {
      {{.tool = "list", .input = R"({"path":"."})"}, "✓ Listed ."},
      {{.tool = "read", .input = R"({"filePath":"/p/src/main.rs"})", .status = "error"},
       "✕ Read main.rs · Failed",
       true},
      {{.tool = "bash", .input = R"({"command":"make"})", .status = "running"}, "… Ran make"},
      {{.tool = "bash", .input = R"({"command":"make"})", .status = "pending"},
       "… Ran make · Waiting"},
      {{.tool = "bash", .input = R"({"description":"Build it"})"}, "✓ Build it"},
      {{.tool = "bash", .input = R"({"command":"test -f x"})", .metadata = R"({"exit":1})"},
       "✕ Ran test -f x · Exit 1",
       true},
      {{.tool = "bash", .input = R"({"command":"ls"})", .metadata = R"({"exit":0})"}, "✓ Ran ls"},
      {{.tool = "bash",
        .input = R"({"command":"sleep 9"})",
        .status = "error",
        .output = "Aborted: the turn was stopped."},
       "✕ Ran sleep 9 · Stopped"},
      {{.tool = "todowrite", .input = R"({"todos":[]})", .title = "4 todos"},
       "✓ Updated the todo list"},
      {{.tool = "exit_plan_mode", .status = "error", .output = "keep planning"}, "✕ Kept planning"},
  };
  for (const Case& c : cases) {
    // The part is kept in a named value that outlives the call to split_tool_step and the checks
    // on its result.
    const app::TranscriptPart part = steps_test::tool_part(c.given);
    const app::SplitStep step = app::split_tool_step(part, "/p");
    EXPECT_EQ(step.line, c.line) << c.given.tool << " " << c.given.input;
    EXPECT_EQ(step.failed, c.failed) << c.line;
  }
}

TEST(GroupTitle, CountsEachKindInOrderOfFirstAppearance) {
  struct Case {
    std::vector<ToolCallPart> calls_given;
    std::string expected;
  };
  // These calls are shared by several cases. The two edits differ only in path, which lets a case
  // tell repeated edits of one file from edits of two.
  const ToolCallPart shell{.tool = "bash", .input = R"({"command":"ls"})"};
  const ToolCallPart edit_a{.tool = "edit", .input = R"({"filePath":"/p/a.rs"})"};
  const ToolCallPart edit_b{.tool = "edit", .input = R"({"filePath":"/p/b.rs"})"};
  const ToolCallPart read_main{.tool = "read", .input = R"({"filePath":"/p/src/app/main.rs"})"};
  // Files are counted by distinct path: a, b, a makes 2 files, and two writes without a path make
  // one. A read without a path adds nothing beside reads of x and y. A single read with a known
  // path names its file, while a single edit says "a file". Different tools can share a kind: grep
  // and glob together make 2 searches, and the two browser tools count as one kind. A server used
  // twice is named once, at its first place, and no calls at all give "Used tools".
  const Case cases[] = {
      {{shell, shell, edit_a}, "Ran 2 commands, edited a file"},
      {{shell, shell, read_main, {.tool = "websearch"}},
       "Ran 2 commands, read main.rs, searched the web"},
      {{edit_a, edit_b, edit_a}, "Edited 2 files"},
      {{{.tool = "write"}, {.tool = "write"}}, "Created a file"},
      {{{.tool = "read"},
        {.tool = "read", .input = R"({"path":"/p/x"})"},
        {.tool = "read", .input = R"({"path":"/p/y"})"}},
       "Read 2 files"},
      {{{.tool = "read"}}, "Read a file"},
      {{{.tool = "grep"}, {.tool = "glob"}, {.tool = "ls"}}, "Ran 2 searches, listed a folder"},
      {{{.tool = "grep"}}, "Searched the code"},
      {{{.tool = "webfetch"}, {.tool = "webfetch"}, {.tool = "websearch"}, {.tool = "websearch"}},
       "Fetched 2 pages, searched the web"},
      {{{.tool = "browser_run"}, {.tool = "mcp__builtin_browser__click"}},
       "Used the browser 2 times"},
      {{{.tool = "task"}, {.tool = "task"}, {.tool = "question"}},
       "Ran 2 subagents, asked a question"},
      {{{.tool = "exit_plan_mode", .status = "error"}, {.tool = "list"}},
       "Proposed a plan, listed a folder"},
      {{{.tool = "mcp__github__a"}, {.tool = "frob"}, {.tool = "mcp__github__b"}},
       "Used github, frob"},
      {{}, "Used tools"},
  };
  for (const Case& c : cases) {
    // A deque leaves its elements in place when it grows at the end, so whatever a copied call
    // still refers to in its HeldCall stays valid. A vector could move the earlier elements. It is
    // declared before calls, so it is also destroyed after it.
    std::deque<HeldCall> held;
    std::vector<app::ToolCall> calls;
    for (const ToolCallPart& given : c.calls_given) calls.push_back(held.emplace_back(given).call);
    EXPECT_EQ(app::group_title(calls, "/p"), c.expected);
  }
}

}  // namespace

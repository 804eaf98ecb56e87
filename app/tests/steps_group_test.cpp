// The steps of a run of tool calls, the group's key and header values, and repeated labels.
#include "app/src/views/conversation/steps/step_group.h"

#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using steps_test::ToolCallPart;

// Builds transcripts from short call descriptions and checks how a run of tool calls becomes a
// group. Entries are pairs of message index and part index; collect_group_steps turns them into
// keyed steps, and summarize_group reduces those steps to a title, counts and a running flag. The
// message helper makes one part per given call, so part indexes follow the order of the list.
app::TranscriptMessage message(std::string id, std::vector<ToolCallPart> calls_given) {
  app::TranscriptMessage m;
  m.id = std::move(id);
  m.role = "assistant";
  for (const ToolCallPart& given : calls_given) m.parts.push_back(steps_test::tool_part(given));
  return m;
}

std::vector<std::string> keys(const std::vector<app::GroupStep>& steps) {
  std::vector<std::string> out;
  for (const app::GroupStep& step : steps) out.push_back(step.key);
  return out;
}

TEST(CollectGroupSteps, LeavesOutTheLiveCallTextAndWaitingQuestions) {
  std::vector<app::TranscriptMessage> transcript = {
      message("m1", {{.tool = "bash"},
                     {.tool = "question", .status = "running"},
                     {.tool = "question", .status = "completed"}}),
      message("m2", {{.tool = "read"}, {.tool = "bash", .status = "running"}}),
  };
  // The inserted text pushes the running bash of m2 from index 1 to 2, so entry {1, 1} now points
  // at text and {1, 2} at the call passed as live.
  transcript[1].parts.insert(transcript[1].parts.begin() + 1, app::TextPart{"text"});
  const std::vector<app::StepEntry> entries = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
  // m1:1 is missing because that question still runs; the completed question at m1:2 stays.
  EXPECT_EQ(keys(app::collect_group_steps(entries, transcript, app::StepEntry{1, 2})),
            (std::vector<std::string>{"m1:0", "m1:2", "m2:0"}));
  EXPECT_EQ(app::group_key(entries, transcript), "m1:g0");
  // The key takes the message id and part index of the first entry, here message 1 and part 2.
  EXPECT_EQ(app::group_key({{1, 2}}, transcript), "m2:g2");
}

TEST(SummarizeGroup, FailedCountsLineSumsAndRunning) {
  const std::vector<app::TranscriptMessage> transcript = {message(
      "m", {
               {.tool = "bash", .metadata = R"({"exit":1})"},
               {.tool = "edit",
                .metadata = R"({"filediff":{"additions":9,"deletions":9}})",
                .status = "error",
                .output = "Aborted"},
               {.tool = "edit", .metadata = R"({"filediff":{"additions":4,"deletions":1}})"},
               {.tool = "write", .input = R"({"content":"a\nb"})"},
               {.tool = "bash", .status = "error"},
           })};
  const std::vector<app::StepEntry> all = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}};
  const app::GroupSummary summary =
      app::summarize_group(app::collect_group_steps(all, transcript, std::nullopt), "/p");
  EXPECT_EQ(summary.text, "Ran 2 commands, edited a file, created a file");
  EXPECT_EQ(summary.icon, "icons/square-terminal.svg");
  // The bash with exit 1 and the bash with status error count. The aborted edit does not, although
  // its status is error too.
  EXPECT_EQ(summary.failed, 2u);
  // The aborted edit's 9 and 9 are left out. The other edit adds 4 and removes 1, and the two
  // written lines bring the additions to 6.
  EXPECT_EQ(summary.lines, (app::LineCounts{6, 1}));
  EXPECT_FALSE(summary.running);

  const std::vector<app::TranscriptMessage> live = {
      message("m", {{.tool = "bash"}, {.tool = "read", .status = "pending"}})};
  // A pending call is enough to make the group running.
  EXPECT_TRUE(
      app::summarize_group(app::collect_group_steps({{0, 0}, {0, 1}}, live, std::nullopt), "/p")
          .running);
}

TEST(RepeatCountLabels, OnceTwiceAndTimes) {
  std::vector<std::string> out{"kept"};
  app::repeat_count_labels({{"clicked", 1}, {"typed", 2}, {"scrolled", 5}}, out);
  EXPECT_EQ(out, (std::vector<std::string>{"kept", "clicked", "typed twice", "scrolled 5 times"}));
}

}  // namespace

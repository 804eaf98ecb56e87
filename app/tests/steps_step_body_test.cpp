// What a step's body and header show of a call: the body chosen by kind and failure, the status
// mark, the running label, the exit line, the subagent's labels and report, the live-output pill.
#include "app/src/views/conversation/steps/output_block.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "app/src/views/conversation/steps/subagent_report.h"
#include "app/src/views/conversation/steps/tool_step.h"

#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

namespace {

using app::StatusMark;
using app::StatusRole;
using app::StepBody;
using steps_test::HeldCall;
using steps_test::ToolCallPart;

// Checks what a step shows of one tool call, from the body chosen for it down to single labels.
// Each case describes a call by tool, status, input, metadata and output; HeldCall turns that into
// the call the functions under test read. Several results follow a fixed order of rules, so the
// cases combine conditions to show which one wins. The later tests cover texts: elapsed time, exit
// line, command, subagent report and counts.
TEST(ChooseStepBody, PicturesFirstThenFailureThenKind) {
  struct Case {
    ToolCallPart part;
    StepBody body;
  };
  // Pictures win even over an error status. A failure, by status or by a non-zero exit code, then
  // replaces the usual body, except for bash, which keeps its shell body when it fails. An unknown
  // tool such as "frob" gets the plain output body.
  const Case cases[] = {
      {{.tool = "read", .status = "error", .pictures = 1}, StepBody::Pictures},
      {{.tool = "read", .status = "error"}, StepBody::Error},
      {{.tool = "edit", .metadata = R"({"exit":2})"}, StepBody::Error},
      {{.tool = "bash", .status = "error"}, StepBody::Shell},
      {{.tool = "bash", .metadata = R"({"exit":1})"}, StepBody::Shell},
      {{.tool = "write"}, StepBody::Written},
      {{.tool = "write", .input = R"({"exists":true})"}, StepBody::Written},
      {{.tool = "edit"}, StepBody::Diff},
      {{.tool = "read"}, StepBody::Read},
      {{.tool = "browser_run"}, StepBody::Browser},
      {{.tool = "task"}, StepBody::Subagent},
      {{.tool = "grep"}, StepBody::Output},
      {{.tool = "frob"}, StepBody::Output},
  };
  for (const Case& c : cases) {
    HeldCall held(c.part);
    EXPECT_EQ(app::choose_step_body(held.call), c.body) << c.part.tool << " " << c.part.status;
  }
}

TEST(StatusMark, FirstRuleThatApplies) {
  struct Case {
    ToolCallPart part;
    std::optional<StatusMark> mark;
  };
  // The order of the rules shows where two apply. An error whose output says it was aborted reads
  // "Stopped" in the muted role, not "Failed". A bash with both status error and exit 1 reads
  // "Failed", so the exit code is shown only when the status itself is not an error. Exit 0 gives
  // no mark.
  const Case cases[] = {
      {{.tool = "bash", .status = "running"}, StatusMark{true, "", StatusRole::Accent}},
      {{.tool = "bash", .status = "pending"}, StatusMark{false, "Waiting", StatusRole::Accent}},
      {{.tool = "bash", .status = "error", .output = "Tool execution aborted"},
       StatusMark{false, "Stopped", StatusRole::Muted}},
      {{.tool = "bash", .metadata = R"({"exit":1})", .status = "error"},
       StatusMark{false, "Failed", StatusRole::Error}},
      {{.tool = "bash", .metadata = R"({"exit":127})"},
       StatusMark{false, "Exit 127", StatusRole::Error}},
      {{.tool = "bash", .metadata = R"({"exit":0})"}, std::nullopt},
      {{.tool = "read"}, std::nullopt},
  };
  for (const Case& c : cases) {
    HeldCall held(c.part);
    EXPECT_EQ(app::status_mark(held.call), c.mark) << c.part.status << " " << c.part.metadata;
  }
}

TEST(RunningLabel, ElapsedWholeSecondsNeverBelowZero) {
  // Without a start time there is nothing to count from, so the label has no duration.
  EXPECT_EQ(app::running_label(std::nullopt, 5000), "Running");
  // 126900 - 1000 is 125900 ms, cut down to 125 whole seconds, which is 2m 5s. At exactly 120
  // seconds the seconds part is left out.
  EXPECT_EQ(app::running_label(1000, 126'900), "Running \u00b7 2m 5s");
  EXPECT_EQ(app::running_label(1000, 121'000), "Running \u00b7 2m");
  EXPECT_EQ(app::running_label(1000, 43'500), "Running \u00b7 42s");
  // A start later than the current time counts as 0 seconds.
  EXPECT_EQ(app::running_label(9000, 1000), "Running \u00b7 0s");
}

TEST(ExitLine, OnlyForPositiveIntegers) {
  // Zero, a negative number, a fraction, a number given as text and metadata that is not an object
  // each give no line.
  for (const char* metadata :
       {R"({"exit":0})", R"({"exit":-1})", R"({"exit":2.5})", R"({"exit":"1"})", "null"}) {
    HeldCall held({.tool = "bash", .metadata = metadata});
    EXPECT_FALSE(app::exit_line(held.call)) << metadata;
  }
  HeldCall one({.tool = "bash", .metadata = R"({"exit":1})"});
  EXPECT_EQ(app::exit_line(one.call), "Exited with code 1");
}

TEST(ShellCommandText, ABlankCommandShowsTheTitle) {
  HeldCall blank({.tool = "bash", .input = R"({"command":"  "})", .title = "Build it"});
  EXPECT_EQ(app::shell_command_text(blank.call), "Build it");
  // A command that is not text is treated like a blank one.
  HeldCall wrong({.tool = "bash", .input = R"({"command":7})", .title = "Build it"});
  EXPECT_EQ(app::shell_command_text(wrong.call), "Build it");
  HeldCall given({.tool = "bash", .input = R"({"command":"make all\n"})"});
  // A usable command is returned as given, with its final newline.
  EXPECT_EQ(app::shell_command_text(given.call), "make all\n");
}

TEST(LiveOutputPill, HidesOnlyAnOpenOutputWithoutTask) {
  // The first argument says whether the output is open, the second whether the step has a task.
  // With a task the pill offers to view even when the output is open.
  EXPECT_EQ(app::live_output_pill_text(false, false), "View live output");
  EXPECT_EQ(app::live_output_pill_text(true, false), "Hide live output");
  EXPECT_EQ(app::live_output_pill_text(true, true), "View live output");
}

TEST(Subagent, LabelsAndReport) {
  HeldCall running({.tool = "task", .status = "running"});
  HeldCall stopped({.tool = "task", .status = "error"});
  HeldCall done({.tool = "task",
                 .input = R"({"description":"  Survey  "})",
                 .output = "Done.\n<task_metadata>\nsession_id: s\n</task_metadata>"});
  EXPECT_EQ(app::subagent_label(running.call), "Running subagent");
  EXPECT_EQ(app::subagent_label(stopped.call), "Subagent stopped");
  EXPECT_EQ(app::subagent_label(done.call), "Subagent");
  // The metadata block at the end of the output is removed, along with the newline before it.
  EXPECT_EQ(app::subagent_report_text(done.call), "Done.");
  // The description is tested for being blank but not trimmed, so its outer spaces stay.
  EXPECT_EQ(app::subagent_report_label(done.call), "  Survey  ");

  HeldCall whole({.tool = "task",
                  .input = R"({"description":"   "})",
                  .output = "\n  All of it \n",
                  .title = "Task title"});
  // Without a metadata block the whole output is the report, trimmed at both ends.
  EXPECT_EQ(app::subagent_report_text(whole.call), "All of it");
  EXPECT_EQ(app::subagent_report_label(whole.call), "Task title");
  // An output of only blanks or only metadata leaves an empty report.
  for (const char* output : {" \n\t ", "<task_metadata>x</task_metadata>"}) {
    HeldCall empty({.tool = "task", .output = output});
    EXPECT_EQ(app::subagent_report_text(empty.call), "") << output;
  }
}

TEST(OutputTexts, NoteAndTabs) {
  // This note has one wording for every count, unlike count_phrase below.
  EXPECT_EQ(app::more_lines_note(1), "\u2026 1 more lines");
  // Each tab becomes four spaces whatever its column; it does not align to a tab stop.
  EXPECT_EQ(app::expand_tabs("a\tb\t"), "a    b    ");
  EXPECT_EQ(app::count_phrase(1, "1 file", "files"), "1 file");
  // Only a count of exactly 1 uses the singular phrase, which is given whole; zero takes the
  // plural noun.
  EXPECT_EQ(app::count_phrase(0, "1 file", "files"), "0 files");
  EXPECT_EQ(app::count_phrase(3, "1 file", "files"), "3 files");
}

}  // namespace

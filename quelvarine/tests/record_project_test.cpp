// Projects with their icon and times, read from event values, and worktrees read from answers
// and written back as values.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/project.h"
#include "quelvarine/src/gen/api/worktree.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

const std::string kProject =
    R"({"id":"p1","worktree":"/w","time":{"created":1,"updated":2},"sandboxes":[]})";
// The times are held as doubles, so 1 and 2 in the input come back as 1.0 and 2.0.
const std::string kProjectWritten =
    R"({"id":"p1","worktree":"/w","time":{"created":1.0,"updated":2.0},"sandboxes":[]})";
// Replaces the closing brace with the extra text, which must start with a comma. The fields end up
// after sandboxes in the input, so the rows also show that the output follows declaration order:
// an appended icon is written before time.
std::string project(std::string_view extra) {
  return kProject.substr(0, kProject.size() - 1) + std::string(extra) + "}";
}

TEST(RecordProject, FromValues) {
  // Optional fields given as null are dropped, but an empty icon object counts as present and is
  // written as {}. In the array form absent optional elements pass until a required one is
  // missing, and the error gives that position: ["p1","/w"] has two elements, yet vcs, name and
  // icon may be absent, so the length reported is 5, where time should be. For the same reason the
  // time [1,2] is complete without initialized, while [1] fails at length 1.
  const Case cases[] = {
      {kProject, kProjectWritten},
      {project(R"(,"icon":null,"approvedExternalIncludes":null)"), kProjectWritten},
      {project(R"(,"icon":{})"),
       R"({"id":"p1","worktree":"/w","icon":{},"time":{"created":1.0,"updated":2.0},"sandboxes":[]})"},
      {project(R"(,"vcs":"git","icon":[null,"#fff"],"approvedExternalIncludes":["../lib"])"),
       R"({"id":"p1","worktree":"/w","vcs":"git","icon":{"color":"#fff"},"time":{"created":1.0,"updated":2.0},)"
       R"("sandboxes":[],"approvedExternalIncludes":["../lib"]})"},
      {R"(["p1","/w","git","app",{"url":"u"},[1,2,3],["/s"],[]])",
       R"({"id":"p1","worktree":"/w","vcs":"git","name":"app","icon":{"url":"u"},)"
       R"("time":{"created":1.0,"updated":2.0,"initialized":3.0},"sandboxes":["/s"],"approvedExternalIncludes":[]})"},
      {project(R"(,"icon":7)"), "error: invalid type: integer `7`, expected struct ProjectIcon"},
      {project(R"(,"icon":["u","c","x"])"),
       "error: invalid length 3, expected fewer elements in array"},
      {R"({"id":"p1","worktree":"/w","time":[1,2]})", "error: missing field `sandboxes`"},
      {R"({"id":"p1","worktree":"/w","time":[1,2],"sandboxes":null})",
       "error: invalid type: null, expected a sequence"},
      {R"({"id":"p1","worktree":"/w","time":[1,2],"sandboxes":[5]})",
       "error: invalid type: integer `5`, expected a string"},
      {R"({"id":"p1","worktree":"/w","time":"t","sandboxes":[]})",
       "error: invalid type: string \"t\", expected struct ProjectTime"},
      {R"({"id":"p1","worktree":"/w","time":[1],"sandboxes":[]})",
       "error: invalid length 1, expected struct ProjectTime with 3 elements"},
      {R"(["p1","/w"])", "error: invalid length 5, expected struct Project with 8 elements"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_value<Project>(c.text), c.expected) << c.text;
  // Both icon fields are optional, so even an empty array is a full icon.
  EXPECT_EQ(from_text<ProjectIcon>("[]"), "{}");
  // The text reader stops at the third element, whose opening quote is column 10. The value reader
  // above reports length 3 for the same array.
  EXPECT_EQ(from_text<ProjectIcon>(R"(["u","c","x"])"),
            "error: trailing characters at line 1 column 10");
  // Field indexes start at zero, so the eighth field is 7; a different capital letter is enough
  // for -1.
  EXPECT_EQ(match_project_field_name("approvedExternalIncludes"), 7);
  EXPECT_EQ(match_project_field_name("Sandboxes"), -1);
}

// All three fields are required, so null is refused and a short array fails at its first gap. A
// missing key is reported at the closing brace, since a later key could still have supplied it: in
// the row without a directory that is column 26. "Branch" is skipped as unknown and leaves branch
// missing.
TEST(RecordProject, Worktrees) {
  const std::string written = R"({"name":"wt","branch":"quelvarine/wt","directory":"/w/.wt"})";
  const Case cases[] = {
      {written, written},
      {R"(["wt","quelvarine/wt","/w/.wt"])", written},
      {R"({"directory":"/w/.wt","extra":{"a":[]},"branch":"quelvarine/wt","name":"wt"})", written},
      {R"({"name":"wt","branch":"b"})", "error: missing field `directory` at line 1 column 26"},
      {"{}", "error: missing field `name` at line 1 column 2"},
      {R"(["wt"])",
       "error: invalid length 1, expected struct Worktree with 3 elements at line 1 column 6"},
      {"[]",
       "error: invalid length 0, expected struct Worktree with 3 elements at line 1 column 2"},
      {R"(["a","b","c","d"])", "error: trailing characters at line 1 column 14"},
      {R"({"name":"wt","branch":null,"directory":"d"})",
       "error: invalid type: null, expected a string at line 1 column 26"},
      {R"({"name":"wt","Branch":"b","directory":"d"})",
       "error: missing field `branch` at line 1 column 42"},
      {"true", "error: invalid type: boolean `true`, expected struct Worktree at line 1 column 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text<Worktree>(c.text), c.expected) << c.text;
  // Members are given in the order name, branch, directory; the result must equal the text the
  // read records produce.
  Worktree wt{"wt", "quelvarine/wt", "/w/.wt"};
  EXPECT_EQ(json::write(records::write_value(wt)), written);
}

}  // namespace
}  // namespace quelvarine

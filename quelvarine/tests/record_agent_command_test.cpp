// The engine's agents and commands read from text and values in both forms, with the exact
// texts of their failures.
#include <gtest/gtest.h>

#include <string>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/agent.h"
#include "quelvarine/src/gen/api/command.h"
#include "quelvarine/tests/support/catalogue_texts.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

const std::string kAgent = R"({"name":"build","mode":"primary","permission":[],"options":{}})";
const std::string kCommand = R"({"name":"review","hints":[]})";

TEST(RecordAgent, Agents) {
  const ReadCase cases[] = {
      {from_text<Agent>, kAgent, kAgent},
      {from_text<Agent>, edited(kAgent, "mode", R"("helper")"),
       edited(kAgent, "mode", R"("helper")")},
      {from_value<Agent>, edited(kAgent, "mode", "null"),
       "error: data did not match any variant of untagged enum AgentConfigMode"},
      {from_value<Agent>, edited(kAgent, "mode", ""), "error: missing field `mode`"},
      {from_value<Agent>, edited(kAgent, "permission", ""), "error: missing field `permission`"},
      {from_value<Agent>, edited(kAgent, "options", ""), "error: missing field `options`"},
      {from_value<Agent>, edited(kAgent, "options", "null"),
       "error: invalid type: null, expected a map"},
      {from_text<Agent>,
       R"({"name":"b","mode":"all","permission":[],"options":{"b":1,"a":{"x":[true,null]},"b":"two"}})",
       R"({"name":"b","mode":"all","permission":[],"options":{"b":"two","a":{"x":[true,null]}}})"},
      {from_text<Agent>, edited(edited(kAgent, "topP", "1"), "steps", "10"),
       R"({"name":"build","mode":"primary","topP":1.0,"permission":[],"options":{},"steps":10})"},
      {from_value<Agent>, edited(kAgent, "steps", "2.5"),
       "error: invalid type: floating point `2.5`, expected i64"},
      {from_text<Agent>, edited(edited(kAgent, "Name", R"("x")"), "top_p", "1"), kAgent},
      {from_value<Agent>, edited(kAgent, "model", R"({"modelID":"m"})"),
       "error: missing field `providerID`"},
      {from_text<Agent>, edited(kAgent, "model", R"({"providerID":"p","modelID":"m"})"),
       R"({"name":"build","mode":"primary","permission":[],"model":{"modelID":"m","providerID":"p"},"options":{}})"},
      {from_text<Agent>,
       edited(kAgent, "permission", R"([{"permission":"edit","pattern":"*","action":"deny"}])"),
       edited(kAgent, "permission", R"([{"permission":"edit","pattern":"*","action":"deny"}])")},
      {from_text<Agent>,
       R"(["build",null,"all",null,null,null,null,null,null,[],null,null,{},null])",
       R"({"name":"build","mode":"all","permission":[],"options":{}})"},
      {from_value<Agent>, R"(["build",null,"all"])",
       "error: invalid length 9, expected struct Agent with 14 elements"},
      {from_value<Agent>, R"(["build"])",
       "error: invalid length 2, expected struct Agent with 14 elements"},
      {from_value<Agent>, "5", "error: invalid type: integer `5`, expected struct Agent"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;

  const std::string twice = R"({"description":"a","description":"b"})";
  EXPECT_EQ(from_text<Agent>(twice),
            "error: duplicate field `description`" + at(twice, R"("a","description")"));
}

TEST(RecordCommand, Commands) {
  const ReadCase cases[] = {
      {from_text<Command>, kCommand, kCommand},
      {from_value<Command>, R"({"name":"review"})", "error: missing field `hints`"},
      {from_value<Command>, R"({"name":"review","hints":null})",
       "error: invalid type: null, expected a sequence"},
      {from_value<Command>, "{}", "error: missing field `name`"},
      {from_value<Command>, edited(kCommand, "mcp", R"("true")"),
       "error: invalid type: string \"true\", expected a boolean"},
      {from_text<Command>, edited(edited(kCommand, "mcp", "null"), "template", "null"), kCommand},
      {from_text<Command>, edited(kCommand, "aliases", "[]"),
       R"({"name":"review","aliases":[],"hints":[]})"},
      {from_text<Command>, edited(kCommand, "argument-hint", R"("x")"), kCommand},
      {from_value<Command>, edited(kCommand, "model", R"({"providerID":"p","modelID":"m"})"),
       "error: invalid type: map, expected a string"},
      {from_text<Command>,
       R"(["c",null,null,"p/m",null,true,null,null,"topic",null,null,["$ARGUMENTS"]])",
       R"({"name":"c","model":"p/m","skill":true,"argumentHint":"topic","hints":["$ARGUMENTS"]})"},
      {from_value<Command>, R"(["c",null,null,null,null,null,null,null,null,null,null])",
       "error: invalid length 11, expected struct Command with 13 elements"},
      {from_value<Command>, "[]",
       "error: invalid length 0, expected struct Command with 13 elements"},
      {from_value<Command>, "[\"c\"]",
       "error: invalid length 11, expected struct Command with 13 elements"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;

  const std::string twice = R"({"aliases":[],"aliases":["r"]})";
  EXPECT_EQ(from_text<Command>(twice),
            "error: duplicate field `aliases`" + at(twice, R"([],"aliases")"));
}

}  // namespace
}  // namespace quelvarine

// The parts of a prompt: read from a value handed over, what does not read kept as it was given,
// and written into request text with "type" first and absent keys left out.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/part_input.h"

namespace quelvarine {
namespace {

// Both dereferences count on success: the text has to be valid JSON, and a value that fits no
// known part still has to give a PartInput, one that holds Other. The parsed value is a temporary,
// so take_value is the last to use it.
PartInput taken(std::string_view text) {
  return *records::take_value<PartInput>(*json::parse(text));
}

TEST(RecordPartInput, ReadAndWrittenBack) {
  // `type` may stand anywhere in the input. Nested records may be positional, so `"time":[1]`
  // comes back as `{"start":1.0}`, while the offsets in a source stay integers.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"text":"hi","type":"text"})", R"({"type":"text","text":"hi"})"},
      {R"({"type":"text","text":"hi","ignored":false,"time":[1],"metadata":{"k":[1]}})",
       R"({"type":"text","text":"hi","ignored":false,"time":{"start":1.0},"metadata":{"k":[1]}})"},
      {R"({"type":"file","mime":"image/png","url":"data:,","source":{"type":"resource","text":["v",0,0],"clientName":"c","uri":"u"}})",
       R"({"type":"file","mime":"image/png","url":"data:,","source":{"type":"resource","text":{"value":"v","start":0,"end":0},"clientName":"c","uri":"u"}})"},
      {R"({"type":"agent","name":"build","source":{"value":"@build","start":0,"end":6}})",
       R"({"type":"agent","name":"build","source":{"value":"@build","start":0,"end":6}})"},
      {R"({"type":"subtask","id":"p","prompt":"p","description":"d","agent":"a"})",
       R"({"type":"subtask","id":"p","prompt":"p","description":"d","agent":"a"})"},
  };
  for (auto [input, expected] : cases) {
    PartInput part = taken(input);
    // The agent and subtask rows expect their own input back, which Other would also give; only
    // this check proves they were really read.
    EXPECT_FALSE(std::holds_alternative<Other>(part)) << input;
    EXPECT_EQ(records::write_text(part), expected) << input;
    EXPECT_EQ(json::write(records::write_value(part)), expected) << input;
  }
}

TEST(RecordPartInput, KeptAsGiven) {
  // Unknown or absent tags, missing required keys and non-objects all end as Other. One bad nested
  // value is enough: `start` of 0.5 is no integer, so the whole agent part is kept raw.
  const std::string_view kept[] = {
      R"({"type":"image","url":"x"})",
      R"({"text":"hi"})",
      R"({"type":"text"})",
      R"({"type":"file","mime":"image/png"})",
      R"({"type":"agent","name":"a","source":{"value":"v","start":0.5,"end":1}})",
      R"("hi")",
      "[]",
  };
  for (std::string_view text : kept) {
    PartInput part = taken(text);
    EXPECT_TRUE(std::holds_alternative<Other>(part)) << text;
    EXPECT_EQ(records::write_text(part), text);
  }
}

TEST(RecordPartInput, FilePartInputWritten) {
  FilePartInput file;
  file.mime = "image/png";
  file.url = "data:image/png;base64,AA==";
  EXPECT_EQ(records::write_text(file),
            R"({"type":"file","mime":"image/png","url":"data:image/png;base64,AA=="})");
  // The file part writes its own `type` when it stands alone, and inside the union the tag must
  // still appear just once.
  std::vector<PartInput> parts{
      PartInput(TextPartInput{
          .id = {}, .text = "look", .synthetic = {}, .ignored = {}, .time = {}, .metadata = {}}),
      PartInput(file)};
  EXPECT_EQ(
      records::write_text(parts),
      R"([{"type":"text","text":"look"},{"type":"file","mime":"image/png","url":"data:image/png;base64,AA=="}])");
}

}  // namespace
}  // namespace quelvarine

// File parts and their sources: the source union by "type", its positions (whole numbers in the
// quoted text, any number in a range), a source that does not read leaving its part readable, and
// both written with their "type" first.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/file_part.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// This is the exact written form: "type" first, quoted-text offsets as whole numbers, range
// positions with a decimal point. It serves as expected output and as input, so any change in key
// order or number format shows up in both uses.
constexpr std::string_view kSymbol =
    R"({"type":"symbol","text":{"value":"f","start":1,"end":2},"path":"/a","range":{"start":{"line":3.0,"character":7.0},"end":{"line":4.0,"character":0.0}},"name":"f","kind":12})";

TEST(RecordFilePart, SourcesByType) {
  const ReadCase cases[] = {
      {&from_value<FilePartSource>, R"({"path":"/a","type":"file","text":["v",0,1]})",
       R"({"type":"file","text":{"value":"v","start":0,"end":1},"path":"/a"})"},
      {&from_value<FilePartSource>,
       R"({"type":"symbol","text":{"value":"f","start":1,"end":2},"path":"/a","range":[[3,7],{"character":0,"line":4}],"name":"f","kind":12})",
       std::string(kSymbol)},
      {&from_value<FilePartSource>,
       R"({"type":"resource","text":{"value":"v","start":0,"end":0},"clientName":"docs","uri":"mcp://x"})",
       R"({"type":"resource","text":{"value":"v","start":0,"end":0},"clientName":"docs","uri":"mcp://x"})"},
      {&from_value<FileSource>, R"({"text":null,"path":"/a"})",
       "error: invalid type: null, expected struct FilePartSourceText"},
      {&from_value<FilePartSourceText>, R"({"value":"v","start":-4,"end":0})",
       R"({"value":"v","start":-4,"end":0})"},
      {&from_value<FilePartSourceText>, R"({"value":"v","start":2.0,"end":3})",
       "error: invalid type: floating point `2.0`, expected i64"},
      {&from_value<FilePartSourceText>, R"({"value":"v","start":9223372036854775808,"end":3})",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      {&from_value<FilePartSourceText>, R"(["v",1])",
       "error: invalid length 2, expected struct FilePartSourceText with 3 elements"},
      {&from_value<SymbolSource>,
       R"({"text":["f",1,2],"path":"/a","range":[[0,0],[0,0]],"name":"f","kind":12.5})",
       "error: invalid type: floating point `12.5`, expected i64"},
      {&from_value<SymbolSource>, R"({"text":["f",1,2],"path":"/a","range":5,"name":"f","kind":1})",
       "error: invalid type: integer `5`, expected struct Range"},
      {&from_value<Range>, R"({"start":[1,2],"end":"x"})",
       "error: invalid type: string \"x\", expected struct RangeStart"},
      {&from_value<RangeStart>, "[3,7]", R"({"line":3.0,"character":7.0})"},
      {&from_value<RangeStart>, R"({"character":7,"line":3.0})", R"({"line":3.0,"character":7.0})"},
      {&from_value<RangeStart>, R"({"line":3})", "error: missing field `character`"},
      {&from_value<RangeStart>, R"({"line":"3","character":7})",
       "error: invalid type: string \"3\", expected f64"},
      {&from_value<ResourceSource>, R"({"text":["v",0,0],"uri":"u"})",
       "error: missing field `clientName`"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
  auto symbol = records::read_value<FilePartSource>(parsed(kSymbol));
  // ASSERT stops the test here, because the next line dereferences the result.
  ASSERT_TRUE(symbol && std::holds_alternative<SymbolSource>(*symbol));
  EXPECT_EQ(records::write_text(*symbol), kSymbol);
}

TEST(RecordFilePart, SourceThatDoesNotReadLeavesThePart) {
  // Each source fails differently: a bare string, no "type", a "type" in the wrong case, missing
  // fields, a range that is not a record, and a fractional offset. A failure deep inside, like the
  // 0.5, discards the typed source as a whole, not just the inner field.
  const std::string_view kept[] = {
      R"("src/a.ts")",
      R"({"path":"/a","text":["v",0,1]})",
      R"({"type":"File","path":"/a","text":["v",0,1]})",
      R"({"type":"symbol"})",
      R"({"type":"symbol","text":["f",1,2],"path":"/a","range":"x","name":"f","kind":1})",
      R"({"type":"file","path":"/a","text":["v",0.5,1]})",
  };
  for (std::string_view source : kept) {
    // The keys are spliced in the order the writer uses, with the source last, because the output
    // is compared with this text character by character.
    std::string text =
        R"({"type":"file","id":"f","sessionID":"s","messageID":"m","mime":"text/plain","url":"file:///a","source":)" +
        std::string(source) + "}";
    auto part = records::read_value<FilePart>(parsed(text));
    ASSERT_TRUE(part && part->source) << text;
    // Other keeps the original value, so both ways of writing the part must give back the source
    // unchanged, including its own key order.
    EXPECT_TRUE(std::holds_alternative<Other>(*part->source)) << text;
    EXPECT_EQ(written(*part), text);
    EXPECT_EQ(records::write_text(*part), text);
  }
}

TEST(RecordFilePart, WrittenWithTypeFirst) {
  FilePart part;
  // Only the required fields are set. The filename and source stay empty, and their keys must then
  // be left out of the output, not written as null.
  part.id = "f", part.session_id = "s", part.message_id = "m", part.mime = "image/png",
  part.url = "data:,";
  constexpr std::string_view kWritten =
      R"({"type":"file","id":"f","sessionID":"s","messageID":"m","mime":"image/png","url":"data:,"})";
  EXPECT_EQ(written(part), kWritten);
  EXPECT_EQ(records::write_text(part), kWritten);
  // Although it is set last, the filename is written between "mime" and "url": the order comes
  // from the record, not from the assignments.
  part.filename = "a.png";
  // The inner braces fill the quoted text with value, start and end, and the path follows. No
  // "type" is given; the writer adds "file" from the alternative held.
  part.source = FilePartSource(FileSource{{"v", 0, 1}, "/a.png"});
  EXPECT_EQ(
      written(part),
      R"({"type":"file","id":"f","sessionID":"s","messageID":"m","mime":"image/png","filename":"a.png","url":"data:,",)"
      R"("source":{"type":"file","text":{"value":"v","start":0,"end":1},"path":"/a.png"}})");
}

}  // namespace
}  // namespace quelvarine

// A session's messages as transcript records: every case read both from the answer's text in one
// pass and from its JSON value, which must agree with each other and with the expected records.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <variant>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/blocking/transcript/data_url.h"
#include "quelvarine/src/blocking/transcript/transcript.h"
#include "quelvarine/src/blocking/transcript/transcript_text.h"

namespace quelvarine {
namespace {

// A dash stands for an absent number, which keeps it apart from a real 0.
std::string optional_number(const std::optional<double>& n) {
  return n ? fmt::format("{}", *n) : "-";
}
// An absent value prints as a dash and a JSON null as "null", so the cases can tell a missing
// input from one that was sent as null.
std::string optional_value(const std::optional<json::Value>& v) {
  return v ? json::write(*v) : "-";
}
// Only the mime type as received and the number of decoded bytes are shown: the two bytes of "hi"
// under IMAGE/PNG give "IMAGE/PNG:2b".
std::string picture(const Picture& p) { return fmt::format("{}:{}b", p.mime, p.bytes.size()); }

// There is one overload for each kind of part. std::visit compiles only if each alternative is
// covered, so a new kind of part needs an overload here as well.
struct PartText {
  std::string operator()(const transcript::TextPart& p) const {
    return fmt::format("text \"{}\"", p.text);
  }
  // A dash also separates the two times, so "1--" means a start of 1 and no end, and "---" means
  // that neither is known.
  std::string operator()(const transcript::ReasoningPart& p) const {
    return fmt::format("reasoning \"{}\" {}-{}", p.text, optional_number(p.start),
                       optional_number(p.end));
  }
  std::string operator()(const transcript::ToolPart& p) const {
    std::string pictures;
    // Each picture brings its own leading space, so a tool step without attachments adds nothing
    // to the line.
    for (const auto& a : p.attachments) pictures += " " + picture(*a);
    return fmt::format("tool {} [{}] \"{}\" \"{}\" @{} in {} meta {}{}", p.tool, p.status, p.title,
                       p.output, optional_number(p.start), optional_value(p.input),
                       optional_value(p.metadata), pictures);
  }
  std::string operator()(const transcript::FilePart& p) const {
    return fmt::format("file {} \"{}\" {} {}", p.mime, p.filename, p.url,
                       p.picture ? picture(*p.picture) : "-");
  }
  std::string operator()(const transcript::OtherPart& p) const { return "other " + p.kind; }
};

// One line per message: "id role time: part-id=part | …".
std::string described(const std::vector<TranscriptMessage>& messages) {
  std::string out;
  for (const auto& m : messages) {
    // Ids and parts must have equal length, because the loop below uses one index for both.
    EXPECT_EQ(m.part_ids.size(), m.parts.size());
    out += fmt::format("{} {} {}:", m.id, m.role, m.time);
    for (std::size_t i = 0; i < m.parts.size(); ++i)
      out += fmt::format("{}{}={}", i ? " | " : " ", m.part_ids[i],
                         std::visit(PartText{}, m.parts[i]));
    out += "\n";
  }
  return out;
}

std::string through_text(const std::string& text) {
  auto read = read_transcript_messages_text(text);
  // The prefix turns a failed read into ordinary text, so it shows up as a mismatch with the
  // expected lines.
  if (!read) return "error: " + read.error().to_string();
  return described(read->messages);
}

std::string through_value(const std::string& text) {
  auto value = json::parse(text);
  if (!value) return "error: " + value.error().to_string();
  std::vector<TranscriptMessage> messages;
  // A value that is not an array yields no messages and hence an empty string, matching what the
  // text reader is expected to give for the same input.
  if (value->is_array()) append_transcript_messages(value->as_array(), messages);
  return described(messages);
}

// Wraps the given parts in one message with a fixed id, role and creation time, so the expected
// line begins with "m1 assistant 1700000000000:". The parts are pasted in as raw JSON, which
// allows repeated members and elements that are not objects.
std::string message(std::string_view parts) {
  return R"({"info":{"id":"m1","role":"assistant","time":{"created":1700000000000}},"parts":[)" +
         std::string(parts) + "]}";
}

// The expected string is one for both readers. The text has to be valid JSON, since either reader
// would otherwise report an error.
struct Case {
  std::string name;
  std::string text;
  std::string expected;
};

// "hi" as a PNG data URL, and the same payload under other headers.
const std::string kPng = "data:image/png;base64,aGk=";

// Members may come in any order, so a part's text and time can precede the type that decides their
// use. When a member is repeated, the later one replaces the earlier one completely: text "one"
// followed by 2 ends up empty, and a second state loses the title and output of the first. The
// same goes for a repeated info, where only the role "b" survives. A message without info is read
// from its own members, but a null info still counts as present and leaves the id empty.
TEST(BlockingTranscript, MessagesFromBothRoads) {
  // Synthetic text, step-start, step-finish, parts without a type and elements that are not
  // objects are left out, while other unknown types are kept by name. Values of the wrong type
  // count as absent, so an end time of "soon" prints as a dash and a numeric id as nothing.
  // Pictures need both an image mime type and a decodable base64 URL: of the four tool attachments
  // only the first qualifies. The file part f3 lacks its padding, so it keeps its URL but has no
  // picture.
  const Case cases[] = {
      {"empty list", "[]", ""},
      {"not a list", R"({"info":{"id":"m"},"parts":[]})", ""},
      {"text part", "[" + message(R"({"id":"p1","type":"text","text":"hi"})") + "]",
       "m1 assistant 1700000000000: p1=text \"hi\"\n"},
      {"type after the members it decides",
       "[" + message(R"({"text":"late","id":"p1","time":{"start":1},"type":"reasoning"})") + "]",
       "m1 assistant 1700000000000: p1=reasoning \"late\" 1--\n"},
      {"hidden and unknown parts",
       "[" +
           message(
               R"({"id":"a","type":"text","text":"x","synthetic":true},{"id":"b","type":"step-start"},)"
               R"({"id":"c","type":"step-finish"},{"id":"d","type":"compaction"},{"id":"e"},7,)"
               R"({"id":"f","type":"text","synthetic":false},{"id":1,"type":"patch"})") +
           "]",
       "m1 assistant 1700000000000: d=other compaction | f=text \"\" | =other patch\n"},
      {"reasoning times",
       "[" +
           message(
               R"({"id":"r","type":"reasoning","text":"t","time":{"start":1.5,"end":"soon"}})") +
           "]",
       "m1 assistant 1700000000000: r=reasoning \"t\" 1.5--\n"},
      {"tool part",
       "[" +
           message(
               R"({"id":"t","type":"tool","tool":"bash","state":{"status":"completed","title":"ls",)"
               R"("input":{"command":"ls","n":2},"output":"a\nb","metadata":{"exit":0},"time":{"start":3,"end":4}}})") +
           "]",
       "m1 assistant 1700000000000: t=tool bash [completed] \"ls\" \"a\nb\" @3 in "
       "{\"command\":\"ls\",\"n\":2} meta "
       "{\"exit\":0}\n"},
      {"tool error stands for missing output",
       "[" +
           message(
               R"({"id":"t","type":"tool","tool":"x","state":{"status":"error","error":"boom","input":null}})") +
           "]",
       "m1 assistant 1700000000000: t=tool x [error] \"\" \"boom\" @- in null meta -\n"},
      {"tool attachments",
       "[" +
           message(
               R"({"id":"t","type":"tool","state":{"attachments":[{"mime":"IMAGE/PNG","url":")" +
               kPng + R"("},{"mime":"text/plain","url":")" + kPng +
               R"("},{"mime":"image/png","url":"data:image/png,aGk="},5]}})") +
           "]",
       "m1 assistant 1700000000000: t=tool  [] \"\" \"\" @- in - meta - IMAGE/PNG:2b\n"},
      {"file parts",
       "[" +
           message(
               R"({"id":"f1","type":"file","mime":"image/png","filename":"a.png","url":")" + kPng +
               R"("},)"
               R"({"id":"f2","type":"file","mime":"text/plain","url":")" +
               kPng +
               R"("},)"
               R"({"id":"f3","type":"file","mime":"image/gif","url":"data:image/gif;base64,aGk"})") +
           "]",
       "m1 assistant 1700000000000: f1=file image/png \"a.png\" " + kPng +
           " image/png:2b | f2=file text/plain \"\" " + kPng +
           " - | f3=file image/gif \"\" data:image/gif;base64,aGk -\n"},
      {"a repeated member takes the later value",
       "[" +
           message(
               R"({"id":"p","type":"text","text":"one","text":2},)"
               R"({"id":"t","type":"tool","state":{"title":"old","output":"o"},"state":{"status":"running"}})") +
           "]",
       "m1 assistant 1700000000000: p=text \"\" | t=tool  [running] \"\" \"\" @- in - meta -\n"},
      {"members read under values that are not objects",
       "[" +
           message(R"({"id":"t","type":"tool","tool":"x","state":["status"],"time":"now"},)"
                   R"({"id":"r","type":"reasoning","text":"t","time":[1,2]},)"
                   R"({"id":"u","type":"tool","state":{"status":"ok","time":[3],"input":[1],)"
                   R"("attachments":{"mime":"image/png","url":")" +
                   kPng + R"("}}})") +
           R"(,{"info":{"id":"i","role":"user","time":[5]},"parts":[]},)"
           R"({"info":{"id":"j","role":"user","time":{"created":{"at":6}}},"parts":[]}])",
       "m1 assistant 1700000000000: t=tool x [] \"\" \"\" @- in - meta - | r=reasoning \"t\" "
       "--- | u=tool  [ok] \"\" \"\" @- in [1] meta -\ni user 0:\nj user 0:\n"},
      {"messages without info",
       R"([{"id":"own","role":"user","time":{"created":-2},"parts":[]},{"id":"own","info":null,"parts":{}},3,)"
       R"({"info":{"id":"i","role":"user","time":{"created":"x"}},"id":"own"},{"info":{"id":"a"},"info":{"role":"b"}}])",
       "own user -2:\n  0:\n  0:\ni user 0:\n b 0:\n"},
  };
  for (const auto& c : cases) {
    // Both readers are held to the same string, so a difference between them makes at least one of
    // these checks fail under the case's name.
    EXPECT_EQ(through_text(c.text), c.expected) << c.name;
    EXPECT_EQ(through_value(c.text), c.expected) << c.name;
  }
}

TEST(BlockingTranscript, UnreadableTextFails) {
  // The texts are an unfinished array, a member without a value, an empty text and a second array
  // after a complete one. The last shows that the reader checks what follows the list, since the
  // first "[]" alone would be a valid empty answer.
  for (const std::string text : {"[1,", "[{\"info\":}]", "", "[] []"}) {
    auto read = read_transcript_messages_text(text);
    EXPECT_FALSE(read.has_value()) << text;
  }
}

TEST(BlockingTranscript, DataUrls) {
  struct DataCase {
    std::string url;
    // No value means the URL is refused, whereas an empty string means it was decoded to zero
    // bytes.
    std::optional<std::string> bytes;
  };
  // The header must begin with "data:", carry ";base64" and end in a comma, but the media type may
  // be empty. White space around the payload is ignored, so " aGVsbG8= \n" still gives "hello".
  const DataCase cases[] = {
      {"data:image/png;base64,aGk=", "hi"},
      {"data:;base64, aGVsbG8= \n", "hello"},
      {"data:image/png;base64,", ""},
      {"data:image/png;base64,aGk", std::nullopt},   // the padding is required
      {"data:image/png;base64,a=Gk", std::nullopt},  // "=" only at the end
      {"data:image/png;base64,aG!=", std::nullopt},
      {"data:image/png,aGk=", std::nullopt},
      {"data:image/png;base64", std::nullopt},
      {"http://x/a.png", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = decode_data_url(c.url);
    // Asserting that both sides agree on success makes it valid to dereference the expected bytes
    // below whenever there is a result.
    ASSERT_EQ(got.has_value(), c.bytes.has_value()) << c.url;
    if (got) { EXPECT_EQ(std::string(got->begin(), got->end()), *c.bytes) << c.url; }
  }
  // Mime types are matched without regard to case, and "jpg" is accepted for JPEG. An image type
  // outside the known formats gives no format, even though it starts with "image/".
  EXPECT_EQ(image_format_for_mime("Image/JPG"), ImageFormat::Jpeg);
  EXPECT_EQ(image_format_for_mime("image/svg+xml"), ImageFormat::Svg);
  EXPECT_EQ(image_format_for_mime("image/x-icon"), std::nullopt);
}

}  // namespace
}  // namespace quelvarine

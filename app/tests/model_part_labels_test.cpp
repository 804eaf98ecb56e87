// Labels of reasoning parts, copied part texts, retry banners and chapter titles.
#include "app/src/model/part_labels.h"

#include "json/src/reader.h"

#include <gtest/gtest.h>

namespace {

// The result is unwrapped without a check, so the text passed in has to be well-formed JSON.
json::Value parse(std::string_view text) { return json::parse(text).value(); }

TEST(ReasoningLabel, ByItsDurationAndWhetherItRuns) {
  // An end time settles the label even when the part is said to be running. The length is end
  // minus start in milliseconds: 500 is too short to show, 940 is as well, and 950 reads "0.9s"
  // rather than "1.0s".
  EXPECT_EQ(app::reasoning_label(app::ReasoningPart{"x", 1000, 1500}, true), "Thought");
  EXPECT_EQ(app::reasoning_label(app::ReasoningPart{"x", 1000, 1950}, false), "Thought for 0.9s");
  EXPECT_EQ(app::reasoning_label(app::ReasoningPart{"x", 1000, 1940}, false), "Thought");
  EXPECT_EQ(app::reasoning_label(app::ReasoningPart{"x", 0, 12340}, false), "Thought for 12.3s");
  // Without an end time there is no length to show, and the running flag alone picks between
  // "Thinking" and "Thought".
  EXPECT_EQ(app::reasoning_label(app::ReasoningPart{"x", 1000, std::nullopt}, true), "Thinking");
  EXPECT_EQ(app::reasoning_label(app::ReasoningPart{"x", 1000, std::nullopt}, false), "Thought");
  // The function takes parts of another kind too; a text part has no times and is labelled like
  // reasoning without an end.
  EXPECT_EQ(app::reasoning_label(app::TextPart{"x"}, true), "Thinking");
}

TEST(MessagePartText, EachKindAsPlainText) {
  EXPECT_EQ(app::message_part_text(app::TextPart{"hello"}), "hello");
  // Just the first line is used, and the carriage return before the line feed is dropped with the
  // rest.
  EXPECT_EQ(app::message_part_text(app::ReasoningPart{"first\r\nsecond", {}, {}}),
            "Thinking: first");
  app::ToolPart tool;
  tool.tool = "bash";
  tool.status = "completed";
  EXPECT_EQ(app::message_part_text(tool), "⚙ bash · completed");
  // The title is a third piece behind the status, and its separator is left out while the title is
  // unset, as the check before shows.
  tool.title = "ls";
  EXPECT_EQ(app::message_part_text(tool), "⚙ bash · completed · ls");
  app::FilePart picture;
  // The mime type picks the icon. This part has no file name, so the mime type is its text as
  // well; the next one has a name, which takes precedence.
  picture.mime = "image/png";
  EXPECT_EQ(app::message_part_text(picture), "🖼 image/png");
  app::FilePart file;
  file.mime = "text/plain";
  file.filename = "notes.txt";
  EXPECT_EQ(app::message_part_text(file), "📄 notes.txt");
  EXPECT_EQ(app::message_part_text(app::OtherPart{"patch"}), "[patch]");
}

TEST(RetryBanner, KindReasonAttemptAndNextTry) {
  struct Case {
    std::string status;
    app::BannerKind kind;
    std::string text;
    std::optional<double> next;
  };
  // A fixed time in milliseconds, passed to the function below so that the expected retry times
  // can be worked out.
  const double now = 1'700'000'000'000;
  // A small "next" is a delay: 5000 gives now + 5000. A large one, such as 1700000123456, is a
  // point in time and stays as it is. The kind follows from the message, where "429" and "Quota"
  // mean a rate limit. Attempts of -1, 1.5 or none read as 1, and a blank message gets a general
  // text.
  const Case cases[] = {
      {R"({"type":"retry","attempt":2,"message":"  HTTP 429 from the provider ","next":5000})",
       app::BannerKind::RateLimit, "HTTP 429 from the provider · retrying (attempt 2)", now + 5000},
      {R"({"type":"retry","attempt":3,"message":"   ","next":1700000123456})",
       app::BannerKind::Retrying, "The provider failed · retrying (attempt 3)", 1700000123456.0},
      {R"({"type":"retry","attempt":-1,"message":"Quota exceeded"})", app::BannerKind::RateLimit,
       "Quota exceeded · retrying (attempt 1)", std::nullopt},
      {R"({"type":"retry","attempt":1.5})", app::BannerKind::Retrying,
       "The provider failed · retrying (attempt 1)", std::nullopt},
      {R"({"type":"retry"})", app::BannerKind::Retrying,
       "The provider failed · retrying (attempt 1)", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto banner = app::retry_banner(parse(c.status), now);
    EXPECT_EQ(banner.kind, c.kind) << c.status;
    EXPECT_EQ(banner.text, c.text) << c.status;
    EXPECT_EQ(banner.next_retry, c.next) << c.status;
  }
}

TEST(ChapterTitle, FirstNonBlankLineCutAtSixtyCharacters) {
  // Builds a user message from the given parts. The number passed beside it to chapter_title is
  // the prompt's position, used when no part yields a title.
  auto user = [](std::vector<app::TranscriptPart> parts) {
    app::TranscriptMessage m;
    m.role = "user";
    m.parts = std::move(parts);
    return m;
  };
  // Exactly sixty characters stay whole; the sixty-first is replaced by the ellipsis, not counted
  // against the limit.
  const std::string sixty(60, 'x');
  EXPECT_EQ(app::chapter_title(user({app::TextPart{"\n  \r\n  Fix the build \r\nmore"}}), 1),
            "Fix the build");
  EXPECT_EQ(app::chapter_title(user({app::TextPart{sixty}}), 1), sixty);
  EXPECT_EQ(app::chapter_title(user({app::TextPart{sixty + "y"}}), 1), sixty + "…");
  // The text has 61 characters, and a cut after 60 would end in the space. That space is dropped,
  // so the ellipsis follows the last "x" directly.
  EXPECT_EQ(app::chapter_title(user({app::TextPart{std::string(59, 'x') + " y"}}), 1),
            std::string(59, 'x') + "…");
  EXPECT_EQ(app::chapter_title(user({app::TextPart{"ééé"}}), 1), "ééé");
  EXPECT_EQ(app::chapter_title(user({app::FilePart{}}), 3), "Prompt 3");
  // The blank first part does not lead to the "Prompt 2" fallback; the search goes on to the next
  // text part.
  EXPECT_EQ(app::chapter_title(user({app::TextPart{"  \n "}, app::TextPart{"second part"}}), 2),
            "second part");
}

}  // namespace

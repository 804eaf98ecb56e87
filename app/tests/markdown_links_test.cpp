// Link targets: web addresses and file paths recognised in text, inline code and destinations.
#include "app/src/markdown/inline_span.h"
#include "app/src/markdown/markdown_builder.h"

#include <gtest/gtest.h>

namespace {

using app::LinkTarget;
using app::target::Path;
using app::target::Url;

// Checks how text turns into link targets, first for one string at a time and then for running
// text. A table feeds app::classify_link_target, whose answer is a Url, a Path with a line, or
// nothing. The push helper runs app::push_inline_text on a fresh builder and reduces the spans to
// text and link, so its expectations say nothing about styles. The last test reads the builder
// itself, since style flags and inline state are its subject.
TEST(ClassifyLinkTarget, Cases) {
  struct Case {
    const char* s;
    bool allow_bare;
    std::optional<LinkTarget> expected;
  };
  // A path's line is 1 when the text names none, and also for 0 or a number too large, such as
  // 99999999999. In src/main.rs:42:7 the column is dropped and 42 kept.
  const std::vector<Case> cases{
      {"https://example.com/a", false, Url{"https://example.com/a"}},
      {"http://x", false, std::nullopt},
      {"http://xy", false, Url{"http://xy"}},
      {"https://a b", true, std::nullopt},
      {"ftp://host/file.txt", true, std::nullopt},
      {"src/main.rs", false, Path{"src/main.rs", 1}},
      {"src/main.rs:42", false, Path{"src/main.rs", 42}},
      {"src/main.rs:42:7", false, Path{"src/main.rs", 42}},
      {"src/main.rs:0", false, Path{"src/main.rs", 1}},
      {"src/main.rs:99999999999", false, Path{"src/main.rs", 1}},
      {"main.rs:12", false, Path{"main.rs", 12}},
      {"notes.weird:3", false, Path{"notes.weird", 3}},
      {"main.rs", false, std::nullopt},
      {"main.rs", true, Path{"main.rs", 1}},
      {"notes.weird", true, std::nullopt},
      {"Makefile", true, std::nullopt},
      {"v1.2", true, std::nullopt},
      {"v1.2:3", false, std::nullopt},
      {"/usr", false, std::nullopt},
      {"/usr/", false, std::nullopt},
      {"/usr/lib", false, Path{"/usr/lib", 1}},
      {"~/x", false, Path{"~/x", 1}},
      {"~/", false, std::nullopt},
      {"src/dir/", false, std::nullopt},
      {"src/a.rs/", false, Path{"src/a.rs", 1}},
      {"//host/a.rs", false, std::nullopt},
      {"src\\main.rs", true, std::nullopt},
      {"C:/src/main.rs", true, std::nullopt},
      {"src/é.rs", true, std::nullopt},
      {"src/a(b).rs", true, std::nullopt},
      {"#section", true, std::nullopt},
      {"", true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::classify_link_target(c.s, c.allow_bare), c.expected)
        << c.s << " " << c.allow_bare;
}

struct Piece {
  std::string text;
  std::optional<LinkTarget> link;
  friend bool operator==(const Piece&, const Piece&) = default;
};

std::vector<Piece> push(std::string_view text, std::optional<LinkTarget> open_link = std::nullopt) {
  app::MarkdownBuilder b;
  b.link = std::move(open_link);
  app::push_inline_text(b, text);
  std::vector<Piece> out;
  for (const auto& s : b.spans) out.push_back({s.text, s.link});
  return out;
}

TEST(PushInlineText, WordsBecomeLinksAndPunctuationStaysPlain) {
  EXPECT_EQ(push(""), std::vector<Piece>{});
  EXPECT_EQ(push("just words here"), (std::vector<Piece>{{"just words here", {}}}));
  EXPECT_EQ(push("See src/a.rs."),
            (std::vector<Piece>{{"See ", {}}, {"src/a.rs", Path{"src/a.rs", 1}}, {".", {}}}));
  EXPECT_EQ(push("(src/a.rs:3)"),
            (std::vector<Piece>{{"(", {}}, {"src/a.rs:3", Path{"src/a.rs", 3}}, {")", {}}}));
  EXPECT_EQ(push("https://w.org/A_(b)"),
            (std::vector<Piece>{{"https://w.org/A_(b)", Url{"https://w.org/A_(b)"}}}));
  // The address keeps the bracket that closes its own (b); the last one has no partner inside the
  // address, so it goes back to the text.
  EXPECT_EQ(push("(https://w.org/A_(b))"),
            (std::vector<Piece>{
                {"(", {}}, {"https://w.org/A_(b)", Url{"https://w.org/A_(b)"}}, {")", {}}}));
  // In running text a lone b.md stays plain, while main.rs:4 links because of its line number.
  EXPECT_EQ(push("a main.rs:4 and b.md"),
            (std::vector<Piece>{{"a ", {}}, {"main.rs:4", Path{"main.rs", 4}}, {" and b.md", {}}}));
  // Inside an open link the text is not searched: src/a.rs keeps the outer target and the words
  // stay one span.
  EXPECT_EQ(push("see src/a.rs", Url{"#x"}), (std::vector<Piece>{{"see src/a.rs", Url{"#x"}}}));
}

TEST(PushInlineText, StylesFollowDepthsAndIdleBecomesLoose) {
  app::MarkdownBuilder b;
  b.strong_depth = 1;
  app::push_inline_text(b, "x");
  EXPECT_EQ(b.inline_state, app::InlineState::Loose);
  ASSERT_EQ(b.spans.size(), 1u);
  EXPECT_TRUE(b.spans[0].bold);
  EXPECT_FALSE(b.spans[0].italic);
  EXPECT_FALSE(b.spans[0].code);
}

}  // namespace

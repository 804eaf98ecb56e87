// What the browser makes of typed addresses, and what it reads out of a page's HTML.
#include "app/src/browser/browser_url.h"
#include "app/src/model/page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::string_view kSearch = "https://duckduckgo.com/search?q=";

// Each typed text goes through normalize_browser_url, which yields either an address or an error,
// so the accepted and refused inputs sit in separate tables.
TEST(BrowserAddress, TypedTextBecomesAPageASearchOrARefusal) {
  struct Case {
    std::string_view typed, address;
  };
  const std::string search = std::string(kSearch);
  const Case cases[] = {
      {"  example.com  ", "https://example.com"},
      {"Example.COM/path?q=1#top", "https://Example.COM/path?q=1#top"},
      {"HTTP://Example.com", "HTTP://Example.com"},
      {"localhost:3000", "http://localhost:3000"},
      {"127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
      {"app.localhost", "http://app.localhost"},
      {"\u00a0example.com\u2003", "https://example.com"},
      {"192.168.1.256", "https://duckduckgo.com/search?q=192.168.1.256"},
      {"what is new", "https://duckduckgo.com/search?q=what+is+new"},
      {"a+b tips", "https://duckduckgo.com/search?q=a%2Bb+tips"},
      {"foo", "https://duckduckgo.com/search?q=foo"},
      {"example.c", "https://duckduckgo.com/search?q=example.c"},
      {"my_site.com", "https://duckduckgo.com/search?q=my_site.com"},
      {"me@localhost:3000", "https://me@localhost:3000"},
      {"caf\u00e9 menu", "https://duckduckgo.com/search?q=caf%C3%A9+menu"},
  };
  for (const Case& c : cases) {
    const auto got = app::normalize_browser_url(c.typed);
    // The streamed error() is evaluated only when the assertion fails, which is the one case where
    // an error exists; stopping here also keeps *got below valid.
    ASSERT_TRUE(got) << c.typed << ": " << got.error();
    EXPECT_EQ(*got, c.address) << c.typed;
  }
  struct Refused {
    std::string_view typed, error;
  };
  // What follows the colon decides: 3000 after localhost is a port, but abc cannot be one, so
  // example.com is read as a scheme and refused.
  const Refused refused[] = {
      {"ftp://files.example.org", "only http and https pages can be shown, not ftp:"},
      {"mailto:someone", "only http and https pages can be shown, not mailto:"},
      {"about:blank", "only http and https pages can be shown, not about:"},
      {"example.com:abc", "only http and https pages can be shown, not example.com:"},
      {"  ", "open_browser needs a url"},
  };
  for (const Refused& r : refused) {
    const auto got = app::normalize_browser_url(r.typed);
    ASSERT_FALSE(got) << r.typed << " gave " << *got;
    EXPECT_EQ(got.error(), r.error);
  }
  // The host keeps its user part and port, and a scheme is not required.
  EXPECT_EQ(app::url_host("https://me@site.test:81/a?b"), "me@site.test:81");
  EXPECT_EQ(app::url_host("site.test/a"), "site.test");
  // A trailing dot stops the text from counting as a numeric address, while a plus sign, leading
  // zeros and a path after it do not.
  EXPECT_FALSE(app::is_local_host("1.2.3.4."));
  EXPECT_TRUE(app::is_local_host("+01.2.3.004/x"));
}

// Adds no separator between spans, so a space between words must already be in the span texts.
std::string joined(const app::TextBlock& b) {
  std::string out;
  for (const auto& s : b.spans) out += s.text;
  return out;
}

TEST(PageText, BlocksSpansAndTitleComeOutOfForgivingHtml) {
  using K = app::TextBlockKind;
  struct Case {
    std::string_view html;
    std::vector<std::pair<K, std::string>> blocks;
  };
  // Entities are decoded once, so &amp;amp; gives &amp;, and a surrogate or a number beyond
  // Unicode stays as written. An unclosed style swallows the rest of the page. A br ends a
  // paragraph but is a newline inside pre, which also loses its first and last newline.
  const Case cases[] = {
      {"<p>Hello <b>wide</b>   world</p>", {{K::Paragraph, "Hello wide world"}}},
      {"a &lt; b &amp;amp; &unknown; &#65;&#x42; &#xD800; &#99999999999;",
       {{K::Paragraph, "a < b &amp; &unknown; AB &#xD800; &#99999999999;"}}},
      {"x < y </ p>", {{K::Paragraph, "x < y </ p>"}}},
      {"<script>if (a<b) {}</script>after", {{K::Paragraph, "after"}}},
      {"before<style>p{} and the rest", {{K::Paragraph, "before"}}},
      {"<pre>\n  x = 1<br>  y = 2\n</pre>", {{K::Preformatted, "  x = 1\n  y = 2"}}},
      {"one<br>two", {{K::Paragraph, "one"}, {K::Paragraph, "two"}}},
      {"<table><tr><td>a</td><td>b</td></tr></table>", {{K::Paragraph, "a b"}}},
      {"<H2 class=x>Top</h2><ul><li>one<li>two</ul><!-- <p>hidden</p> -->end",
       {{K::Heading, "Top"}, {K::ListItem, "one"}, {K::ListItem, "two"}, {K::Paragraph, "end"}}},
      {"<!--> shown", {{K::Paragraph, "shown"}}},
  };
  for (const Case& c : cases) {
    const app::PageText t = app::html_to_page_text(c.html, "https://site.test/");
    // Stops on a wrong count, since the loop indexes both lists by the expected size.
    ASSERT_EQ(t.blocks.size(), c.blocks.size()) << c.html;
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
      EXPECT_EQ(t.blocks[i].kind, c.blocks[i].first) << c.html;
      EXPECT_EQ(joined(t.blocks[i]), c.blocks[i].second) << c.html;
    }
  }
  // The first title wins with its whitespace collapsed, and neither title becomes a block, so the
  // h3 is the only one.
  const app::PageText titled = app::html_to_page_text(
      "<title>  My \n Page </title><title>Other</title><h3>x</h3>", "https://site.test/");
  EXPECT_EQ(titled.title, "My Page");
  ASSERT_EQ(titled.blocks.size(), 1u);
  EXPECT_EQ(titled.blocks[0].level, 3);

  std::string many;
  // The count must stay above kMaxPageTextBlocks, or the check below no longer shows the cutoff.
  for (int i = 0; i < 3100; ++i) many += "<p>x</p>";
  EXPECT_EQ(app::html_to_page_text(many, "").blocks.size(), app::kMaxPageTextBlocks);
}

TEST(PageText, LinksResolveAgainstThePageTheyCameFrom) {
  const std::string base = "https://site.test/guide/intro?x=1";
  struct Case {
    std::string_view href;
    std::optional<std::string> link;
  };
  // Against this base, "api" replaces "intro", "?page=3" keeps the path and swaps the query, and
  // "//cdn.test/lib" borrows only the scheme. Fragments are dropped, and one standing alone gives
  // no link.
  const Case cases[] = {
      {"api", "https://site.test/guide/api"},
      {"/docs/../api?q=2#top", "https://site.test/api?q=2"},
      {"?page=3", "https://site.test/guide/intro?page=3"},
      {"//cdn.test/lib", "https://cdn.test/lib"},
      {"HTTP://other.test/a#b", "HTTP://other.test/a"},
      {" ../up ", "https://site.test/up"},
      {"mailto:x", std::nullopt},
      {"#top", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(app::resolve_href(c.href, base), c.link) << c.href;
  EXPECT_EQ(app::resolve_href("a", "no-scheme"), std::nullopt);
  // A final ".." removes "b" but leaves the slash before it; at the root there is nothing to
  // remove.
  EXPECT_EQ(app::normalize_url_path("/a/b/.."), "/a/");
  EXPECT_EQ(app::normalize_url_path("/a/./b/"), "/a/b/");
  EXPECT_EQ(app::normalize_url_path("/.."), "/");

  // The href's &amp; is decoded before it is resolved. The mailto text has no link, so it merges
  // with the plain text on both sides, giving three spans rather than five.
  const app::PageText t = app::html_to_page_text(
      R"(<p>See <a href='/docs?a=1&amp;b=2'>the docs</a> and <a href="mailto:x">mail</a>.</p>)",
      base);
  ASSERT_EQ(t.blocks.size(), 1u);
  const auto& spans = t.blocks[0].spans;
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].text, "See ");
  EXPECT_EQ(spans[1].text, "the docs");
  EXPECT_EQ(spans[1].link, "https://site.test/docs?a=1&b=2");
  EXPECT_EQ(spans[2].text, " and mail.") << "a link that does not resolve is plain text";
  EXPECT_EQ(spans[2].link, std::nullopt);
}

}  // namespace

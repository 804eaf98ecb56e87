/*
 * Turns HTML into blocks of readable text with links, and holds the entity and address helpers
 * this needs. html_to_page_text scans the markup once from left to right, handing text runs to
 * Extractor::push_text and tags to Extractor::tag. The Extractor gathers spans for the current
 * block, and finish closes that block and sets the kind of the next. Links are resolved against
 * the page's address as each anchor opens. Malformed markup is never an error: unfinished
 * constructs run to the end of the input.
 */
#include "app/src/model/page_text.h"

#include "app/src/browser/browser_url.h"
#include "platform/src/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace app {

namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool name_char(char c) { return ascii_letter(c) || ascii_digit(c) || c == '-'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool tag_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// Expects a valid code point, which its sources ensure. U+2014 takes the three-byte branch and
// gives E2 80 94.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

struct Named {
  std::string_view name;
  char32_t character;
};
constexpr std::array<Named, 23> kNamed = {{
    {"lt", U'<'},         {"gt", U'>'},          {"amp", U'&'},         {"reg", U'\u00AE'},
    {"quot", U'"'},       {"apos", U'\''},       {"nbsp", U'\u00A0'},   {"copy", U'\u00A9'},
    {"bull", U'\u2022'},  {"rarr", U'\u2192'},   {"larr", U'\u2190'},   {"mdash", U'\u2014'},
    {"ndash", U'\u2013'}, {"trade", U'\u2122'},  {"laquo", U'\u00AB'},  {"raquo", U'\u00BB'},
    {"lsquo", U'\u2018'}, {"rsquo", U'\u2019'},  {"ldquo", U'\u201C'},  {"rdquo", U'\u201D'},
    {"times", U'\u00D7'}, {"hellip", U'\u2026'}, {"middot", U'\u00B7'},
}};

// `name` must start with '#', as reference makes sure. "#x27" is read in base 16 and gives 39, an
// apostrophe.
std::optional<char32_t> numeric_reference(std::string_view name) {
  int base = 10;
  name.remove_prefix(1);  // "#"
  if (!name.empty() && (name.front() == 'x' || name.front() == 'X')) {
    base = 16;
    name.remove_prefix(1);
  }
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value, base);
  // Stray characters fail the end test and a number too large for 32 bits fails `ec`; both leave
  // the reference undecoded.
  if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
  // Surrogates and values above 0x10FFFF are no characters and have no valid UTF-8 form.
  if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(value);
}

// `name` must not be empty. Names are matched with their case, so "LT" is not found.
std::optional<char32_t> reference(std::string_view name) {
  if (name.front() == '#') return numeric_reference(name);
  for (const Named& n : kNamed)
    if (n.name == name) return n.character;
  return std::nullopt;
}

// Elements whose whole content is passed over up to their closing tag; for a title the text is
// kept apart.
constexpr std::array<std::string_view, 11> kSkipped = {"svg",      "style",    "title",   "script",
                                                       "iframe",   "object",   "canvas",  "select",
                                                       "noscript", "template", "textarea"};
// Opening or closing one of these ends the current block. Headings, "li" and "pre" are missing
// because Extractor::tag handles them itself.
constexpr std::array<std::string_view, 28> kBlocks = {
    "p",   "div",   "section",    "article", "header", "footer",     "main",
    "nav", "aside", "blockquote", "table",   "tr",     "ul",         "ol",
    "dl",  "dt",    "dd",         "form",    "figure", "figcaption", "br",
    "hr",  "body",  "html",       "button",  "label",  "details",    "summary"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

// Steps back by whole code points, so a multi-byte space is removed entirely and no character is
// cut in half.
void trim_end(std::string& s) {
  while (!s.empty()) {
    const std::size_t start = platform::previous_code_point_start(s, s.size());
    std::size_t at = start;
    if (!platform::is_unicode_space(platform::next_code_point(s, at))) return;
    s.resize(start);
  }
}

std::string collapse_white(std::string_view text) {
  std::string out;
  platform::for_each_word(text, [&](std::string_view word) {
    if (!out.empty()) out += ' ';
    out += word;
    return true;
  });
  return out;
}

class Extractor {
 public:
  explicit Extractor(std::string_view base) : base_(base) {}

  // Entities are decoded before spaces are judged, so an encoded space counts as one. Outside
  // "pre" a run of spaces becomes a single one, even when tags split the run over several calls.
  void push_text(std::string_view raw) {
    if (raw.empty()) return;
    const std::string text = decode_html_entities(raw);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t start = at;
      const char32_t c = platform::next_code_point(text, at);
      const std::string_view ch(text.data() + start, at - start);
      if (in_pre_) {
        push_chars(ch);
        pending_space_ = false;
      } else if (platform::is_unicode_space(c)) {
        // Space at the start of a block is dropped, as there is no span yet for it to follow.
        if (!pending_space_ && !spans_.empty()) push_chars(" ");
        pending_space_ = true;
      } else {
        push_chars(ch);
        pending_space_ = false;
      }
    }
  }

  // Text with the same link joins the last span, so tags such as "b" do not split it; a change of
  // link starts a new span.
  void push_chars(std::string_view chars) {
    if (!spans_.empty() && spans_.back().link == link_)
      spans_.back().text += chars;
    else
      spans_.push_back(TextSpan{std::string(chars), link_});
  }

  // `kind` and `level` describe the block that comes next; the one being closed uses those stored
  // by the previous call. A block without text is dropped, but the new kind still takes effect.
  void finish(TextBlockKind kind, std::uint8_t level) {
    std::vector<TextSpan> spans = std::move(spans_);
    spans_.clear();
    if (!in_pre_ && !spans.empty()) trim_end(spans.back().text);
    std::erase_if(spans, [](const TextSpan& s) { return s.text.empty(); });
    if (!spans.empty()) {
      if (in_pre_) {
        // A line break right after the opening "pre" tag is not part of its text.
        if (spans.front().text.starts_with('\n')) spans.front().text.erase(0, 1);
        trim_end(spans.back().text);
      }
      // Blocks past the cap are dropped silently while the scan goes on.
      if (blocks_.size() < kMaxPageTextBlocks)
        blocks_.push_back(TextBlock{std::move(spans), kind_, level_});
    }
    kind_ = kind;
    level_ = level;
    pending_space_ = false;
  }

  // `name` must be in lower case. Names without a branch here change nothing, so inline tags leave
  // the text running on.
  void tag(std::string_view name, bool end, const std::optional<std::string>& href) {
    if (name == "pre") {
      if (!end) {
        // finish reads in_pre_ for the block it closes, so the flag changes only after the call,
        // here and at the closing tag.
        finish(TextBlockKind::Preformatted, 0);
        in_pre_ = true;
      } else {
        finish(TextBlockKind::Paragraph, 0);
        in_pre_ = false;
      }
    } else if (name == "li") {
      finish(end ? TextBlockKind::Paragraph : TextBlockKind::ListItem, 0);
    } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
      if (end)
        finish(TextBlockKind::Paragraph, 0);
      else
        finish(TextBlockKind::Heading, static_cast<std::uint8_t>(name[1] - '0'));
    } else if (name == "br" && in_pre_) {
      push_chars("\n");
    } else if ((name == "td" || name == "th") && !end) {
      // Cells of a row share one block, and this space keeps their words apart; as ordinary text
      // it merges with spaces around it.
      push_text(" ");
    } else if (name == "a") {
      // A closing tag, a missing href or one that does not resolve leaves the following text
      // without a link.
      link_ = end || !href ? std::nullopt : resolve_href(*href, base_);
    } else if (among(kBlocks, name)) {
      finish(TextBlockKind::Paragraph, 0);
    }
  }

  // Unset until the first title element; once set, even to empty text, later titles are ignored.
  std::optional<std::string> title;
  std::vector<TextBlock> blocks_;

 private:
  std::string base_;
  std::vector<TextSpan> spans_;
  std::optional<std::string> link_;
  // Kind and level of the block now being gathered.
  TextBlockKind kind_ = TextBlockKind::Paragraph;
  std::uint8_t level_ = 0;
  bool in_pre_ = false;
  // The last character seen was a space, so further ones add nothing.
  bool pending_space_ = false;
};

}  // namespace

// Decodes in one pass and never rereads its output: "&amp;lt;" becomes "&lt;" and not "<".
std::string decode_html_entities(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && (text[j] == '#' || ascii_letter(text[j]) || ascii_digit(text[j])))
      ++j;
    const std::string_view name = text.substr(i + 1, j - i - 1);
    const std::optional<char32_t> c =
        !name.empty() && j < text.size() && text[j] == ';' ? reference(name) : std::nullopt;
    // An unknown name or a missing ';' leaves the '&' as plain text, and scanning resumes right
    // behind it.
    if (!c) {
      out += '&';
      ++i;
      continue;
    }
    append_utf8(out, *c);
    i = j + 1;
  }
  return out;
}

// Resolves "." and ".." in a path that starts with '/': "/a/b/../c?x=1" becomes "/a/c?x=1". A ".."
// above the root is ignored, and the query is carried over untouched.
std::string normalize_url_path(std::string_view path) {
  const std::size_t q = path.find('?');
  const std::string_view query = q == std::string_view::npos ? "" : path.substr(q);
  std::string_view rest = path.substr(0, q);
  std::vector<std::string_view> pieces;
  bool first = true;
  std::string_view last;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view piece = rest.substr(0, slash);
    // What precedes the first slash is no segment; for a path starting with '/' it is empty.
    if (!first) {
      last = piece;
      if (piece == "..") {
        if (!pieces.empty()) pieces.pop_back();
      } else if (piece != ".") {
        pieces.push_back(piece);
      }
    }
    first = false;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string out = "/";
  // A path ending in a dot segment names a directory, so the empty piece keeps the final slash:
  // "/a/b/.." gives "/a/".
  if (last == "." || last == "..") pieces.push_back("");
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += '/';
    out += pieces[i];
  }
  out += query;
  return out;
}

// Gives an absolute http or https address without its fragment, or none for an empty or
// fragment-only href, another scheme, or a base that lacks "://".
std::optional<std::string> resolve_href(std::string_view href, std::string_view base) {
  const std::string trimmed = platform::trim_ascii_space(href);
  std::string_view h = trimmed;
  if (h.empty() || h.front() == '#') return std::nullopt;
  h = h.substr(0, h.find('#'));
  if (const auto scheme = url_scheme(h)) {
    if (iequals(*scheme, "http") || iequals(*scheme, "https")) return std::string(h);
    return std::nullopt;
  }
  const std::size_t sep = base.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = base.substr(0, sep);
  const std::string_view after = base.substr(sep + 3);
  const std::string_view host = after.substr(0, std::min(after.find_first_of("/?#"), after.size()));
  std::string_view path = after.substr(host.size());
  path = path.substr(0, std::min(path.find_first_of("?#"), path.size()));
  const std::string base_path = path.empty() ? "/" : std::string(path);
  const std::string origin = std::string(scheme) + "://" + std::string(host);
  // Has to be tested before the single slash, which would take the host for a path.
  if (h.starts_with("//")) return std::string(scheme) + "://" + std::string(h.substr(2));
  if (h.starts_with('?')) return origin + base_path + std::string(h);
  if (h.starts_with('/')) return origin + normalize_url_path(h);
  // The base path is kept up to its last slash: with "/a/b", the href "c" gives "/a/c" and "../c"
  // gives "/c".
  return origin +
         normalize_url_path(base_path.substr(0, base_path.rfind('/') + 1) + std::string(h));
}

// `low` serves for matching names. Only ASCII letters change, so it has the same length and its
// offsets hold in `html`, from which text and values are taken with their case.
PageText html_to_page_text(std::string_view html, std::string_view base) {
  std::string low(html);
  for (char& c : low) c = lower(c);
  Extractor x(base);
  const std::size_t n = html.size();
  std::size_t p = 0;
  while (p < n) {
    const std::size_t l = low.find('<', p);
    if (l == std::string::npos) {
      x.push_text(html.substr(p));
      break;
    }
    x.push_text(html.substr(p, l - p));
    const std::string_view at = std::string_view(low).substr(l);
    if (at.starts_with("<!--")) {
      // Searching from l + 2 lets the opening dashes count as closing ones too, so "<!-->" is a
      // complete comment.
      const std::size_t close = low.find("-->", l + 2);
      p = close == std::string::npos ? n : close + 3;
      continue;
    }
    if (at.starts_with("<!") || at.starts_with("<?")) {
      const std::size_t close = low.find('>', l);
      p = close == std::string::npos ? n : close + 1;
      continue;
    }
    const bool end = at.starts_with("</");
    std::size_t i = l + (end ? 2 : 1);
    const std::size_t name_start = i;
    while (i < n && name_char(low[i])) ++i;
    const std::string_view name = std::string_view(low).substr(name_start, i - name_start);
    // A '<' with no tag name behind it is text, as in "a < b"; only that one character is
    // consumed.
    if (name_start >= n || name.empty() || !ascii_letter(name.front())) {
      x.push_text("<");
      p = l + 1;
      continue;
    }
    std::optional<std::string> href;
    // Reads attributes up to the '>' that ends the tag. Quoted values are skipped as a whole, so a
    // '>' inside one does not end it.
    while (i < n) {
      const char c = html[i];
      if (tag_space(c) || c == '/') {
        ++i;
        continue;
      }
      if (c == '>') break;
      const std::size_t a = i;
      while (i < n && !(html[i] == '\t' || html[i] == '\n' || html[i] == '\r' || html[i] == ' ' ||
                        html[i] == '/' || html[i] == '=' || html[i] == '>'))
        ++i;
      const std::string_view attr = std::string_view(low).substr(a, i - a);
      while (i < n && tag_space(html[i])) ++i;
      if (i >= n || html[i] != '=') continue;
      ++i;
      while (i < n && tag_space(html[i])) ++i;
      std::string_view value;
      if (i < n && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i];
        const std::size_t close = html.find(quote, i + 1);
        // An unclosed quote takes the rest of the input as its value.
        const std::size_t stop = close == std::string_view::npos ? n : close;
        value = html.substr(i + 1, stop - i - 1);
        i = close == std::string_view::npos ? n : close + 1;
      } else {
        const std::size_t v = i;
        while (i < n && !tag_space(html[i]) && html[i] != '>') ++i;
        value = html.substr(v, i - v);
      }
      if (attr == "href") href = decode_html_entities(value);
    }
    p = i < n ? i + 1 : n;
    if (end) {
      x.tag(name, true, std::nullopt);
    } else if (among(kSkipped, name)) {
      const std::string closing = "</" + std::string(name);
      // The content is searched as raw text, so markup inside a script or style is never read as
      // tags.
      const std::size_t close = low.find(closing, p);
      const std::size_t stop = close == std::string::npos ? n : close;
      if (name == "title" && !x.title)
        x.title = collapse_white(decode_html_entities(html.substr(p, stop - p)));
      if (close == std::string::npos) {
        p = n;
      } else {
        // The name may be followed by spaces before the '>', so that is looked for separately.
        const std::size_t gt = low.find('>', close + closing.size());
        p = gt == std::string::npos ? n : gt + 1;
      }
    } else {
      x.tag(name, false, href);
    }
  }
  // Text after the last block tag is still held in the Extractor and would be lost without this.
  x.finish(TextBlockKind::Paragraph, 0);
  return PageText{x.title.value_or(""), std::move(x.blocks_)};
}

}  // namespace app

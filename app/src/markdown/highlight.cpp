/*
 * Picks a scanner for a language name and holds the byte helpers that the scanners share. The name
 * is lower-cased and tried against the markdown, markup and style-sheet names, then against the
 * table, whose row sets up the generic scanner. The markdown and markup scanners call back into
 * this choice for embedded code, and their results are moved to the outer text's offsets. The
 * helpers return positions no further than the end of the text, so unclosed input ends a scan
 * normally.
 */
#include "app/src/markdown/highlight.h"

#include "app/src/markdown/highlight_scan.h"

#include <array>

namespace app {

namespace highlight {

// `p` must lie inside the text, as its byte is read at once. The result is at least 1, so a
// scanner that steps by it always moves on. Only the lead byte is examined: 0xE2 gives 3, cut to 2
// when just two bytes remain, and a continuation byte counts as 1.
std::size_t char_length(std::string_view text, std::size_t p) {
  const auto lead = static_cast<unsigned char>(text[p]);
  std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (p + n > text.size()) n = text.size() - p;
  return n;
}

std::size_t past(std::string_view text, std::size_t from, std::string_view close) {
  const std::size_t at = text.find(close, from);
  return at == std::string_view::npos ? text.size() : at + close.size();
}

std::size_t quoted_end(std::string_view text, std::size_t p, bool stop_at_line_feed) {
  const char quote = text[p];
  std::size_t q = p + 1;
  while (q < text.size()) {
    const char c = text[q];
    // The escaped character is stepped over whole, so neither an escaped quote nor an escaped line
    // feed ends the string. For the six bytes "a\"b" (quotes included) the inner quote at 3 is
    // skipped and 6 is returned.
    if (c == '\\') {
      q += 1;
      if (q < text.size()) q += char_length(text, q);
      continue;
    }
    // Single-byte steps are enough here, since no byte of a multi-byte UTF-8 character equals an
    // ASCII quote, backslash or line feed.
    ++q;
    if (c == quote || (stop_at_line_feed && c == '\n')) return q;
  }
  return text.size();
}

// An embedded scan counts from the start of its own piece. A span 2 to 5 of a script body that
// begins at byte 100 becomes 102 to 105 of the whole text.
void append_shifted(std::vector<HighlightSpan>& out, const std::vector<HighlightSpan>& spans,
                    std::size_t offset) {
  for (const HighlightSpan& s : spans) out.push_back({s.start + offset, s.end + offset, s.kind});
}

// Changes only A to Z and leaves other bytes alone, so the result has the same length as the input
// and does not depend on the locale.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace highlight

namespace {

struct LanguageRow {
  std::string_view names;  // separated by single spaces
  LanguageDef def;
};

// The generic scanner compares keywords by exact case, so both spellings are listed. A mixed one
// such as "Select" is not marked as a keyword.
constexpr std::string_view kSqlKeywords =
    "SELECT FROM WHERE AND OR NOT IN IS NULL AS JOIN LEFT RIGHT INNER OUTER ON GROUP BY ORDER "
    "HAVING LIMIT OFFSET INSERT INTO VALUES UPDATE SET DELETE CREATE TABLE INDEX VIEW DROP ALTER "
    "PRIMARY KEY FOREIGN REFERENCES DISTINCT UNION ALL CASE WHEN THEN ELSE END WITH "
    "select from where and or not in is null as join left right inner outer on group by order "
    "having limit offset insert into values update set delete create table index view drop alter "
    "primary key foreign references distinct union all case when then else end with";

constexpr std::array kLanguages{
    LanguageRow{"c h m cc hh cs mm cpp cxx hpp c++ java dart objc scala csharp groovy",
                {"//", "\"'",
                 "abstract auto bool break case catch char class const continue default delete do "
                 "double else enum extends extern false final float for friend goto if implements "
                 "import inline int interface long namespace new null nullptr package private "
                 "protected public return short signed sizeof static struct super switch template "
                 "this throw throws true try typedef typename union unsigned using var virtual "
                 "void volatile while",
                 true}},
    LanguageRow{"rs rust",
                {"//", "\"",
                 "as async await break const continue crate dyn else enum extern false fn for if "
                 "impl in let loop match mod move mut pub ref return self Self static struct super "
                 "trait true type unsafe use where while",
                 true}},
    LanguageRow{"js ts jsx tsx mjs cjs javascript typescript",
                {"//", "\"'`",
                 "as async await break case catch class const continue default delete do else "
                 "export extends false finally for from function if implements import in "
                 "instanceof interface let new null of return static super switch this throw true "
                 "try type typeof undefined var void while yield",
                 true}},
    LanguageRow{"py python",
                {"#", "\"'",
                 "and as assert async await break class continue def del elif else except False "
                 "finally for from global if import in is lambda None nonlocal not or pass raise "
                 "return True try while with yield",
                 false}},
    LanguageRow{"sh zsh bash shell console",
                {"#", "\"'",
                 "case do done elif else esac export fi for function if in local return then "
                 "until while",
                 false}},
    LanguageRow{"go",
                {"//", "\"'`",
                 "break case chan const continue default defer else fallthrough for func go goto "
                 "if import interface map package range return select struct switch type var nil "
                 "true false",
                 true}},
    LanguageRow{"kt kts kotlin",
                {"//", "\"'",
                 "as break class continue do else false for fun if import in interface is null "
                 "object package return super this throw true try typealias val var when while "
                 "data sealed override private public internal companion suspend",
                 true}},
    LanguageRow{"rb ruby",
                {"#", "\"'",
                 "alias and begin break case class def defined do else elsif end ensure false for "
                 "if in module next nil not or redo rescue retry return self super then true undef "
                 "unless until when while yield require",
                 false}},
    LanguageRow{"sql", {"--", "'\"", kSqlKeywords, true}},
    LanguageRow{"yml yaml", {"#", "\"'", "true false null yes no on off", false}},
    LanguageRow{"lua",
                {"--", "\"'",
                 "and break do else elseif end false for function goto if in local nil not or "
                 "repeat return then true until while",
                 false}},
    LanguageRow{"json jsonc", {"", "\"", "true false null", false}},
    LanguageRow{"toml", {"#", "\"'", "true false", false}},
    LanguageRow{"swift",
                {"//", "\"",
                 "actor as associatedtype async await break case catch class continue default "
                 "defer do else enum extension fallthrough false fileprivate for func guard if "
                 "import in init inout internal is let nil open operator private protocol public "
                 "repeat return self Self static struct subscript super switch throw throws true "
                 "try typealias var where while",
                 true}},
};

// Matches whole words only: "c" is found in "c h m" but not in "css scss less". A name that
// contains a space matches nothing, as each candidate is cut at the spaces.
bool among(std::string_view words, std::string_view name) {
  std::size_t pos = 0;
  while (pos <= words.size()) {
    std::size_t end = words.find(' ', pos);
    if (end == std::string_view::npos) end = words.size();
    if (words.substr(pos, end - pos) == name) return true;
    // After the last word this is one past the size, which ends the loop.
    pos = end + 1;
  }
  return false;
}

}  // namespace

// The definition is returned by value, but its views point into string literals, so it stays valid
// for the whole run of the program.
std::optional<LanguageDef> keyword_language(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::string lower = highlight::ascii_lower(name);
  for (const LanguageRow& row : kLanguages)
    if (among(row.names, lower)) return row.def;
  return std::nullopt;
}

std::vector<HighlightSpan> highlight_code(std::string_view language, std::string_view text) {
  // A text of exactly the limit is still scanned. Embedded code passes through here again, but it
  // is a piece of a text already within the limit.
  if (text.size() > kMaxHighlightedBytes) return {};
  const std::string lower = highlight::ascii_lower(language);
  // Nesting is bounded: markdown hands fenced code to the markup, style-sheet and table scanners
  // but not back to itself, and markup hands bodies only to the script and style-sheet ones.
  // Letting markdown fences be coloured as markdown would remove that bound.
  if (among("md mdx markdown", lower)) return highlight::highlight_markdown(text);
  if (among("htm html xhtml xml svg vue plist", lower)) return highlight::highlight_html(text);
  if (among("css scss less", lower)) return highlight_css(text);
  // An unknown or empty name falls through to here, finds no row and yields no spans, so the code
  // is drawn plain.
  if (const auto def = keyword_language(lower)) return highlight::highlight_generic(*def, text);
  return {};
}

}  // namespace app

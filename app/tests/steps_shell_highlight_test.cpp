// Shell command lines split into typed spans.
#include "app/src/views/conversation/steps/shell_highlight.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using app::ShellTokenKind;
using K = ShellTokenKind;
using Token = std::pair<std::string, ShellTokenKind>;

// Checks that a shell command line is split into typed spans and that coloured spans become runs
// covering the whole text. The tokens helper turns each span's byte range back into its text, so
// the tables can compare words and kinds directly. It also requires each span to be non-empty.
// Blanks belong to no span, which is why coloured_runs has gaps to fill.
std::vector<Token> tokens(std::string_view command) {
  std::vector<Token> out;
  for (const app::ShellSpan& span : app::highlight_shell_command(command)) {
    EXPECT_LT(span.start, span.end) << command;
    out.emplace_back(std::string(command.substr(span.start, span.end - span.start)), span.kind);
  }
  return out;
}

TEST(HighlightShellCommand, KindsOfWords) {
  struct Case {
    std::string command;
    std::vector<Token> tokens;
  };
  // The first word is the command, and a pipe, &&, ||, semicolon, opening parenthesis or new line
  // makes the next word a command again. FOO=1 is a plain word and leaves that place free for
  // make. An unquoted * is split out of its word, but not inside quotes. A # starts a comment only
  // at the start of a word, so "a#b" stays whole, and an unclosed quote runs to the end.
  const Case cases[] = {
      {"FOO=1 make -j 8",
       {{"FOO=1", K::Word}, {"make", K::Command}, {"-j", K::Word}, {"8", K::Number}}},
      {"cat a | grep x > out.txt",
       {{"cat", K::Command},
        {"a", K::Word},
        {"|", K::Operator},
        {"grep", K::Command},
        {"x", K::Word},
        {">", K::Operator},
        {"out.txt", K::Word}}},
      {"> log echo", {{">", K::Operator}, {"log", K::Command}, {"echo", K::Word}}},
      {"run 2>&1 && a || b",
       {{"run", K::Command},
        {"2>&1", K::Operator},
        {"&&", K::Operator},
        {"a", K::Command},
        {"||", K::Operator},
        {"b", K::Command}}},
      {"((x))",
       {{"(", K::Operator},
        {"(", K::Operator},
        {"x", K::Command},
        {")", K::Operator},
        {")", K::Operator}}},
      {R"(echo "a | b" 'c d' "q\"r s")",
       {{"echo", K::Command},
        {R"("a | b")", K::Word},
        {"'c d'", K::Word},
        {R"("q\"r s")", K::Word}}},
      {"ls src/*.rs '*.md'",
       {{"ls", K::Command},
        {"src/", K::Word},
        {"*", K::Variable},
        {".rs", K::Word},
        {"'*.md'", K::Word}}},
      {"$EDITOR $HOME", {{"$EDITOR", K::Command}, {"$HOME", K::Variable}}},
      {"echo a#b # note | x\nls",
       {{"echo", K::Command}, {"a#b", K::Word}, {"# note | x", K::Comment}, {"ls", K::Command}}},
      {"echo \"open", {{"echo", K::Command}, {"\"open", K::Word}}},
      {"a;b", {{"a", K::Command}, {";", K::Operator}, {"b", K::Command}}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.command), c.tokens) << c.command;
}

TEST(HighlightShellCommand, EmptyAndBlankTextsGiveNoSpans) {
  EXPECT_TRUE(app::highlight_shell_command("").empty());
  EXPECT_TRUE(app::highlight_shell_command(" \t\r\n ").empty());
}

TEST(ColouredRuns, FillGapsWithThePlainColour) {
  using Runs = std::vector<app::ColouredRun<char>>;
  const std::string command = "ls  -la | wc";
  std::vector<app::ColouredSpan<char>> spans;
  for (const app::ShellSpan& span : app::highlight_shell_command(command)) {
    // Two letters stand in for colours: c for commands and w for all other kinds.
    spans.push_back({span.start, span.end, span.kind == K::Command ? 'c' : 'w'});
  }
  // The run lengths add up to the 12 characters of the command: 2 + 2 + 3 + 1 + 1 + 1 + 2.
  EXPECT_EQ(app::coloured_runs(command, spans, '.'),
            (Runs{{2, 'c'}, {2, '.'}, {3, 'w'}, {1, '.'}, {1, 'w'}, {1, '.'}, {2, 'c'}}));
  EXPECT_EQ(app::coloured_runs<char>(" x ", {{1, 2, 'w'}}, '.'),
            (Runs{{1, '.'}, {1, 'w'}, {1, '.'}}));
  // An empty text still gives one run, of length 0, so the result is not empty.
  EXPECT_EQ(app::coloured_runs<char>("", {}, '.'), (Runs{{0, '.'}}));
  EXPECT_EQ(app::coloured_runs<char>("abc", {}, '.'), (Runs{{3, '.'}}));
}

}  // namespace

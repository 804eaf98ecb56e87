// The history search's snippets, its local search and the highlight that wraps over the hits.
#include "app/src/model/history_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises history search from the inside out: history_snippet cuts one text around a match,
// search_history_locally picks and orders sessions, and move_history_selection steps through the
// results. The tests build their input in memory and share no state. Lengths and positions are
// fixed by hand so that each expected cut can be worked out.
std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// 200 characters with "abc" at position 100.
std::string text_with_abc_at_100() {
  std::string text;
  // The filler runs from 'd' to 'w' ('d' + 19), so it holds no a, b or c and "abc" can match only
  // at position 100.
  for (int i = 0; i < 200; ++i) text += static_cast<char>('d' + i % 20);
  text.replace(100, 3, "abc");
  return text;
}

TEST(HistorySnippet, CutsAroundTheFirstMatch) {
  const std::string long_text = "Start " + repeat('x', 200);
  // The expected cut starts 25 characters before the match at 100, hence substr(75, 80).
  const std::string abc = text_with_abc_at_100();
  // At 90 characters the query is longer than the usual 80, so the snippet is the whole match
  // without the "ab " before it.
  const std::string long_query = repeat('q', 90);
  struct Case {
    std::string text, query;
    std::optional<std::string> snippet;
  } cases[] = {
      {long_text, "start", long_text.substr(0, 80) + "…"},
      {abc, "abc", "…" + abc.substr(75, 80) + "…"},
      {"ab " + long_query + " cd", long_query, "…" + long_query + "…"},
      {long_query, long_query, long_query},
      {"one\n\n  two\tthree", "TWO", "one two three"},
      {"Grüße aus ÄRHUS", "ärhus", "Grüße aus ÄRHUS"},
      {"nothing here", "absent", std::nullopt},
      {"anything", "   ", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::history_snippet(c.text, c.query), c.snippet) << c.query;
}

app::SessionEntry session(std::string id, std::string title, double updated) {
  return app::SessionEntry{.id = std::move(id), .title = std::move(title), .updated = updated};
}

TEST(HistoryLocalSearch, ABlankQueryListsTheFiftyNewestWithoutSnippets) {
  std::vector<app::SessionEntry> sessions;
  // The index doubles as the update time, so the fifty newest are s59 down to s10.
  for (int i = 0; i < 60; ++i) sessions.push_back(session("s" + std::to_string(i), "T", i));
  const auto hits = app::search_history_locally(sessions, {}, "  ");
  ASSERT_EQ(hits.size(), 50u);
  EXPECT_EQ(hits.front().session_id, "s59");
  EXPECT_EQ(hits.back().session_id, "s10");
  for (const auto& hit : hits) EXPECT_EQ(hit.snippet, "");
}

TEST(HistoryLocalSearch, FindsTitlesAndTheActiveTranscriptNewestFirst) {
  const std::vector<app::SessionEntry> sessions = {
      session("old", "Fix the Parser\nagain", 1), session("active", "Unrelated", 2),
      session("new", "parser notes", 3), session("none", "Other", 4)};
  app::SessionMap<std::vector<std::string>> texts;
  texts["active"] = {"no match", "the parser broke"};
  const auto hits = app::search_history_locally(sessions, texts, " PARSER ");
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0], app::make_history_hit("new", "parser notes", "", 3, "parser notes"));
  EXPECT_EQ(hits[1].snippet, "the parser broke") << "message text found in the active session";
  EXPECT_EQ(hits[2].snippet, "Fix the Parser\nagain") << "a title snippet is the title as stored";
}

TEST(HistorySelection, WrapsAtBothEndsAndStaysWithoutHits) {
  app::HistoryState history;
  app::move_history_selection(history, -1);
  EXPECT_EQ(history.selected, 0u);
  history.results.resize(3);
  // Stepping back from 0 among three hits lands on 2.
  app::move_history_selection(history, -1);
  EXPECT_EQ(history.selected, 2u);
  app::move_history_selection(history, +1);
  EXPECT_EQ(history.selected, 0u);
  app::move_history_selection(history, +1);
  EXPECT_EQ(history.selected, 1u);
}

}  // namespace

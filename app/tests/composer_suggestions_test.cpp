// The composer's suggestions from its text: slash commands by prefix with "/clear" first, file
// mentions from the last search's paths, the selection, and accepting a row.
#include "app/src/model/composer_suggestions.h"
#include "app/src/model/composer_text.h"

#include <gtest/gtest.h>

namespace {

using app::MentionTrigger;
using app::SlashTrigger;
using app::SuggestionTrigger;

// Fills the last two CommandInfo fields with false and nullopt, so the tests vary a command by its
// name, description and hint alone.
quelvarine::blocking::CommandInfo command(std::string name,
                                          std::optional<std::string> description = std::nullopt,
                                          std::optional<std::string> hint = std::nullopt) {
  return {std::move(name), std::move(description), std::move(hint), false, std::nullopt};
}

std::vector<std::string> labels(const app::AppModel& model) {
  std::vector<std::string> out;
  for (const auto& s : model.composer.suggestions) out.push_back(s.label);
  return out;
}

// The trigger is read from the text alone. An "@" at the start or after white space opens a
// mention whose query runs to the end of the text, and white space or a second "@" after it closes
// it again. A leading "/" gives a slash trigger until white space ends the name.
TEST(ComposerSuggestions, TriggersFromTheText) {
  struct Case {
    std::string text;
    SuggestionTrigger trigger;
  };
  const std::vector<Case> cases{
      {"@", MentionTrigger{"", 0}},
      {"look at @", MentionTrigger{"", 8}},
      {"look at @sr", MentionTrigger{"sr", 8}},
      {"a\u3000@x", MentionTrigger{"x", 4}},  // an ideographic space opens it too
      {"name@host", std::monostate{}},
      {"@@x", std::monostate{}},
      {"see @a@b", std::monostate{}},
      {"@src\n", std::monostate{}},
      {"@src foo", std::monostate{}},
      {"/@x", SlashTrigger{"@x"}},
      {"/", SlashTrigger{""}},
      {"/rev", SlashTrigger{"rev"}},
      {"/review @src/ma", MentionTrigger{"src/ma", 8}},
      {"/review src", std::monostate{}},
      {"hello", std::monostate{}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::suggestion_trigger_of(c.text), c.trigger) << c.text;
}

// Names are compared without their leading slash when duplicates are dropped, and the first one
// wins. So "review" falls to "/review", and the engine's "clear" falls to the built-in row.
TEST(ComposerSuggestions, CommandsByPrefixBuiltinFirstEachNameOnce) {
  std::vector<quelvarine::blocking::CommandInfo> engine{
      command("/review", "Review the changes", "[path]"),
      command("review", "a copy"),
      command("Review"),
      command("clear", "never shown"),
      command("/init", std::nullopt, "<what>"),
  };
  // With these ten there are fourteen distinct names (clear, review, Review, init and the extras),
  // so the limit of 10 really cuts the list.
  for (int n = 0; n < 10; ++n) engine.push_back(command("extra" + std::to_string(n)));

  auto all = app::command_suggestions("", engine, 10);
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all[0].value, "/clear");
  EXPECT_EQ(all[0].detail, "Start a new session");
  EXPECT_EQ(all[1].value, "/review");
  // The detail is the hint, two spaces, then the description; "/init" below has no description and
  // shows its hint without the gap.
  EXPECT_EQ(all[1].detail, "[path]  Review the changes");
  EXPECT_EQ(all[2].label, "/Review") << "names compare case-sensitively";
  EXPECT_EQ(all[3].value, "/init");
  EXPECT_EQ(all[3].detail, "<what>");
  EXPECT_EQ(all[4].value, "/extra0");

  // The prefix match folds case but the duplicate check does not, so "rev" finds both "/review"
  // and "/Review". The built-in row has to match the prefix too, and "/clear" drops out.
  auto typed = app::command_suggestions("rev", engine, 10);
  ASSERT_EQ(typed.size(), 2u) << "matching ignores case";
  EXPECT_EQ(typed[1].value, "/Review");
  EXPECT_EQ(typed[0].kind, app::SuggestionKind::Command);
}

TEST(ComposerSuggestions, MentionRowsSearchesAndStaleAnswers) {
  app::AppModel model;
  model.composer.text = "look at @sr";
  // The returned string is the query to search files for, and nullopt means no search is needed.
  // The answer comes back later through apply_file_matches, together with the query it belongs to.
  EXPECT_EQ(app::update_suggestions(model), std::optional<std::string>("sr"));
  EXPECT_TRUE(model.composer.suggestions.empty()) << "nothing searched yet";

  app::apply_file_matches(model, "sr", {"src/main.rs", "src/lib.rs", "docs/SRC.md"});
  EXPECT_EQ(labels(model), (std::vector<std::string>{"src/main.rs", "src/lib.rs", "docs/SRC.md"}));

  // Moved off the first row so that the reset below can be seen; index 2 would also lie past the
  // end of the single row that is left.
  model.composer.suggestion_index = 2;
  model.composer.text = "look at @src/l";
  // A new search is asked for, but the list does not wait for it: the three paths from "sr" are
  // filtered by "src/l" at once, which leaves src/lib.rs.
  EXPECT_EQ(app::update_suggestions(model), std::optional<std::string>("src/l"));
  EXPECT_EQ(labels(model), (std::vector<std::string>{"src/lib.rs"})) << "cached paths narrow";
  EXPECT_EQ(model.composer.suggestion_index, 0u) << "a new query selects the first row";

  // The query is now "src/l", so an answer labelled "sr" is out of date and must not replace the
  // rows.
  app::apply_file_matches(model, "sr", {"stale.rs"});
  EXPECT_EQ(labels(model), (std::vector<std::string>{"src/lib.rs"})) << "an older answer drops";

  std::vector<std::string> many;
  for (int n = 0; n < 50; ++n) many.push_back("src/f" + std::to_string(n));
  app::apply_file_matches(model, "src/l", many);
  // The limit of ten applies to the rows shown. The model keeps the full fifty paths, so that
  // further typing can narrow from the whole answer.
  EXPECT_EQ(model.composer.suggestions.size(), 10u);
  EXPECT_EQ(model.file_matches.size(), 50u);

  // The space after the path closes the mention, which clears the rows as well as asking for no
  // search.
  model.composer.text = "look at @src/l and";
  EXPECT_EQ(app::update_suggestions(model), std::nullopt);
  EXPECT_TRUE(model.composer.suggestions.empty());
}

TEST(ComposerSuggestions, AcceptingAFileRowCompletesTheMention) {
  app::AppModel model;
  model.composer.text = "look at @sr";
  (void)app::update_suggestions(model);
  app::apply_file_matches(model, "sr", {"src/lib.rs", "src/main.rs"});
  // The highlight goes from 0 to 1 of two rows, so the accept below takes src/main.rs.
  app::move_suggestion(model, -1);
  EXPECT_EQ(model.composer.suggestion_index, 1u) << "up from the first wraps to the last";
  // Without an index the highlighted row is accepted. The text from the "@" at byte 8 onward
  // becomes "@src/main.rs" and a space, and that trailing space keeps the finished mention from
  // opening the list again.
  auto accepted = app::accept_suggestion(model, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<app::ReplaceComposerText>(accepted));
  EXPECT_EQ(std::get<app::ReplaceComposerText>(accepted).text, "look at @src/main.rs ");
  EXPECT_TRUE(model.composer.suggestions.empty());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(model.suggestion_trigger));

  // The first accept emptied the list and reset the trigger, so a second one has no row to take
  // and answers with an error.
  auto none = app::accept_suggestion(model, std::nullopt);
  EXPECT_EQ(std::get<app::SuggestionError>(none).message, "no suggestion to accept");
}

TEST(ComposerSuggestions, AFileRowNoLongerMatchingAChangedTextLeavesItAlone) {
  app::AppModel model;
  model.composer.text = "é @sr";  // the "@" at byte 3, after a two-byte letter
  (void)app::update_suggestions(model);
  app::apply_file_matches(model, "sr", {"src/main.rs"});
  // The text is set without calling update_suggestions, so the row and its trigger still describe
  // the old text.
  model.composer.text = "éé";  // changed behind the list: byte 3 is inside a letter now
  // The stored offset has to be checked against the present text before it is used: cutting "éé"
  // at byte 3 would leave half a letter in front of the mention.
  auto accepted = app::accept_suggestion(model, 0);
  EXPECT_EQ(std::get<app::SuggestionError>(accepted).message,
            "the suggestion no longer matches the text");
  EXPECT_EQ(model.composer.text, "éé");
}

TEST(ComposerSuggestions, CommandRowsRunTheirCommandAndArriveWithTheEngineList) {
  app::AppModel model;
  // No engine commands have arrived yet and "/clear" does not start with "re", so there is no row
  // to show.
  model.composer.text = "/re";
  EXPECT_EQ(app::update_suggestions(model), std::nullopt) << "slash commands never search";
  EXPECT_TRUE(model.composer.suggestions.empty());
  // Applying the list rebuilds the rows by itself; no call to update_suggestions is needed after
  // it.
  model.apply_commands({command("/review", "Review")});
  EXPECT_EQ(labels(model), (std::vector<std::string>{"/review"})) << "the list lands while typing";
  auto accepted = app::accept_suggestion(model, 0);
  // The command is handed over by its bare name, without the slash its row shows.
  EXPECT_EQ(std::get<app::RunSlashCommand>(accepted).name, "review");
  EXPECT_EQ(model.composer.text, "/re") << "the text is not replaced by the command";
  // An index past the end gives the same error as an empty list.
  EXPECT_EQ(std::get<app::SuggestionError>(app::accept_suggestion(model, 5)).message,
            "no suggestion to accept");
}

}  // namespace

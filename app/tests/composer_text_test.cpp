// The composer's content: taken out to send, attachments kept by path, and the slash commands the
// engine runs instead of a prompt.
#include "app/src/model/composer_text.h"

#include <gtest/gtest.h>

namespace {

// The type is fixed to image/png; the tests tell attachments apart by path and url.
app::Attachment file(std::string path, std::string url = "data:a") {
  return app::Attachment{std::move(path), "image/png", std::move(url)};
}

TEST(ComposerText, TakingTheTextEmptiesTheComposerAndDropsTheDraftAndBanner) {
  app::AppModel model;
  // Drafts and banners are kept by session id, so the active session decides which entries are
  // removed.
  model.active_session_id = "s";
  model.drafts["s"] = "kept";
  model.banners["s"] = app::BannerState{};
  model.composer.text = "  hello \n";
  model.composer.suggestions = {app::Suggestion{}};
  model.composer.suggestion_index = 1;
  // The text is handed over exactly as typed, with its outer white space; taking it does not trim.
  EXPECT_EQ(app::take_composer_text(model), "  hello \n");
  EXPECT_EQ(model.composer.text, "");
  EXPECT_TRUE(model.composer.suggestions.empty());
  EXPECT_EQ(model.composer.suggestion_index, 0u);
  EXPECT_FALSE(model.drafts.contains("s"));
  EXPECT_FALSE(model.banners.contains("s"));
}

TEST(ComposerText, AttachmentsByPath) {
  app::AppModel model;
  app::add_attachment(model, file("/a.png", "data:1"));
  app::add_attachment(model, file("/b.png"));
  // The path identifies an attachment, so a repeated path replaces the earlier entry in place: the
  // list is then /a.png with "data:2", followed by /b.png.
  app::add_attachment(model, file("/a.png", "data:2"));
  ASSERT_EQ(model.composer.attachments.size(), 2u);
  EXPECT_EQ(model.composer.attachments[0].url, "data:2") << "the second keeps the first's place";
  // Two entries have the indexes 0 and 1, so 2 is the first one out of range. It comes back as an
  // error value and leaves the list alone.
  EXPECT_EQ(app::remove_attachment(model, 2).error(), "no attachment 2");
  ASSERT_TRUE(app::remove_attachment(model, 0));
  // Removing an entry moves the later ones down, so an index held from before the removal may name
  // another attachment.
  EXPECT_EQ(model.composer.attachments[0].path, "/b.png");
  auto parts = app::take_composer_attachments(model);
  ASSERT_EQ(parts.size(), 1u);
  // The part carries the last component of the path as its file name.
  EXPECT_EQ(parts[0].filename, "b.png");
  EXPECT_EQ(parts[0].mime, "image/png");
  EXPECT_TRUE(model.composer.attachments.empty());
  EXPECT_EQ(app::remove_attachment(model, 0).error(), "no attachment 0");
}

TEST(ComposerText, SlashCommands) {
  struct Case {
    std::string text;
    bool attached = false;
    std::optional<std::pair<std::string, std::string>> command;
  };
  // White space before the slash is skipped, the name runs to the next white space, and the rest
  // is trimmed at both ends: "/explain  the build  " gives "explain" and "the build". A text that
  // gives nullopt is not a command and is left to be sent as a prompt.
  const std::vector<Case> cases{
      {"/explain  the build  ", false, std::pair{"explain", "the build"}},
      {"  /review", false, std::pair{"review", ""}},  // listed with its own slash
      {"/clear whatever", false, std::pair{"clear", "whatever"}},
      {"/clear", true, std::nullopt},  // an attachment makes it a prompt
      {"/", false, std::nullopt},
      {"/ explain", false, std::nullopt},
      {"/unknown x", false, std::nullopt},
      {"explain /explain", false, std::nullopt},
      // Any Unicode white space ends the name; a line break gives the following lines as the rest.
      {"/explain\xc2\xa0the build", false, std::pair{"explain", "the build"}},
      {"/explain\xe3\x80\x80x", false, std::pair{"explain", "x"}},
      {"/clear\xe2\x80\xa8", false, std::pair{"clear", ""}},
      {"/explain\nline one\nline two", false, std::pair{"explain", "line one\nline two"}},
      {"/\xc2\xa0"
       "explain",
       false, std::nullopt},
      {"//explain", false, std::nullopt},
  };
  app::AppModel model;
  // "clear" is missing here yet is still recognised, since it does not depend on the engine's
  // list. The slash on "/review" is ignored when names are compared, but the text may carry just
  // one: "//explain" finds nothing.
  model.command_list = {{"explain"}, {"/review"}};
  for (const Case& c : cases) {
    model.composer.text = c.text;
    // The model is shared by the cases, so the attachment from one case must go before the next,
    // or it would turn the later commands into prompts.
    model.composer.attachments.clear();
    if (c.attached) model.composer.attachments.push_back(file("/a.png"));
    auto found = app::composer_slash_command(model);
    // Stops here on a mismatch, so the expected pair is not read below when it is empty.
    ASSERT_EQ(found.has_value(), c.command.has_value()) << c.text;
    if (found) {
      EXPECT_EQ(found->name, c.command->first) << c.text;
      EXPECT_EQ(found->arguments, c.command->second) << c.text;
    }
  }
}

TEST(ComposerText, SuggestionHighlightWraps) {
  app::AppModel model;
  // An empty list has no row to wrap to, so the highlight stays at 0 instead of running below it.
  app::move_suggestion(model, -1);
  EXPECT_EQ(model.composer.suggestion_index, 0u);
  model.composer.suggestions.resize(3);
  // With three rows, up from 0 gives 2, and down from 2 gives 0 again.
  app::move_suggestion(model, -1);
  EXPECT_EQ(model.composer.suggestion_index, 2u);
  app::move_suggestion(model, 1);
  EXPECT_EQ(model.composer.suggestion_index, 0u);
}

}  // namespace

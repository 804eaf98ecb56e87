// A bidirectional override is outside input: drawn as it is, "invoice\u202Efdp.exe" reads
// "invoiceexe.pdf" and turns the rest of its line around. In the transcript the agent's inline
// code and links and the person's own message show it written out; in the agent's other text it
// acts only up to the end of its own run. A triple click and Ctrl+C still copy the text itself,
// and a link still goes where it was written to go.
#include "app/src/text/shown_text.h"
#include "app/tests/support/markdown_window.h"

#include <gtest/gtest.h>

namespace {

using apptest::MarkdownWindow;

constexpr std::string_view kName = "invoice\u202Efdp.exe";
constexpr std::string_view kWritten = "invoice<U+202E>fdp.exe";

class TranscriptBidi : public MarkdownWindow {
 protected:
  std::string copied_whole(const std::string& id) {
    press(at(id, 0), 3);
    w().keystrokes("ctrl-c");
    return clipboard();
  }
};

TEST_F(TranscriptBidi, AnAnswersCodeAndLinksWriteTheOverrideOutAndItsTextClosesItsOwn) {
  struct Case {
    std::string markdown;
    std::string shown;   // the region's text as laid out (thin spaces pad inline code)
    std::string copied;  // what a copy of the whole region gives
  };
  const std::string name(kName), written(kWritten);
  const std::vector<Case> cases = {
      {"see `" + name + "` now", "see \u2009" + written + "\u2009 now", "see " + name + " now"},
      {"a [" + name + "](docs/a.md) now", "a " + written + " now", "a " + name + " now"},
      {"at https://x.test/" + name + " now", "at https://x.test/" + written + " now",
       "at https://x.test/" + name + " now"},
      // An override in plain text is the agent's to use, up to the end of its run: the bold
      // word after it and the code after that read as written.
      {"ab\u202Ecd **bold** `x`", "ab\u202Ecd \u202Cbold \u2009x\u2009", "ab\u202Ecd bold x"},
      {"a\u2067b\u202Bc\u2069d\u202Ee **z**", "a\u2067b\u202Bc\u2069d\u202Ee \u202Cz",
       "a\u2067b\u202Bc\u2069d\u202Ee z"},
      {"\u2067a\u202Ab **z**", "\u2067a\u202Ab \u202C\u2069z", "\u2067a\u202Ab z"},
      // A new paragraph has none of the isolate before it open for the PDI to close.
      {"\u2067a\u2029\u202Eb\u2069 **z**", "\u2067a\u2029\u202Eb\u2069 \u202Cz",
       "\u2067a\u2029\u202Eb\u2069 z"},
  };
  for (const Case& c : cases) {
    show({text(c.markdown)});
    EXPECT_EQ(region_text("m1-0-text-1"), c.shown) << c.markdown;
    EXPECT_EQ(copied_whole("m1-0-text-1"), c.copied) << c.markdown;
  }
}

// Laid out by the real text system, the words after an override stand where they were written:
// each of them to the right of the one before.
TEST_F(TranscriptBidi, TheWordsAfterAnOverrideReadOnInTheOrderWritten) {
  open(ui::headless::Rendering::Pixels);
  const std::string name(kName);
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"see `" + name + "` now", {"see", "invoice", "fdp", "now"}},
      {"a [" + name + "](docs/a.md) now", {"a ", "invoice", "fdp", "now"}},
      {"ab\u202Ecd **bold** `x`", {"ab", "d", "bold", "x"}},
      {"\u2067a\u2029\u202Eb\u2069 **AFTER**", {"A", "F", "T", "E", "R"}},
  };
  for (const auto& [markdown, words] : cases) {
    show({text(markdown)});
    const app::SelectableRegion* r = region("m1-0-text-1");
    ASSERT_TRUE(r && r->layout) << markdown;
    float last = -1;
    for (const std::string& word : words) {
      const std::size_t i = r->text->find(word);
      ASSERT_NE(i, std::string::npos) << word;
      const float x = r->layout->point_for_index(i).x.f();
      EXPECT_GT(x, last) << markdown << ": \"" << word << "\" stands left of the word before it";
      last = x;
    }
  }
}

TEST_F(TranscriptBidi, ALinkShownWrittenOutOpensWhereItWasWrittenToGo) {
  show({text("open [" + std::string(kName) + "](docs/a.md:3)")});
  ASSERT_EQ(region_text("m1-0-text-1"), "open " + std::string(kWritten));
  press(at("m1-0-text-1", 8));
  const app::AppModel& m = win_->root().model;
  EXPECT_EQ(m.panes.right, "file");
  ASSERT_TRUE(m.file);
  EXPECT_EQ(m.file->path, "docs/a.md");
  EXPECT_EQ(m.file->line, 3u);
}

TEST_F(TranscriptBidi, APersonsMessageWritesTheOverrideOutAndCopiesItAsSent) {
  show({});
  app::TranscriptMessage sent;
  sent.id = "u1";
  sent.role = "user";
  sent.parts = {app::TextPart{"pay " + std::string(kName) + " today\nthanks \u2066ok"}};
  win_->root().model.transcript.insert(win_->root().model.transcript.begin(), sent);
  redraw();
  EXPECT_EQ(region_text("user-u1-0"), "pay " + std::string(kWritten) + " today\nthanks <U+2066>ok");
  EXPECT_EQ(copied_whole("user-u1-0"), "pay " + std::string(kName) + " today\nthanks \u2066ok");
}

// The text system ends every embedding, override and isolate at a paragraph's end ("\n", "\r",
// U+2029): what a run leaves open is what its last paragraph leaves open.
TEST(ShownText, ARunClosesWhatItsLastParagraphLeavesOpen) {
  struct Case {
    std::string run;
    std::string closers;
  };
  const std::vector<Case> cases = {
      {"a\u2067b\u202Bc", "\u202C\u2069"},
      {"\u2067a\u202Eb\u2069", ""},
      {"\u2067a\n\u202Eb\u2069", "\u202C"},
      {"\u2067a\r\u202Eb\u2069", "\u202C"},
      {"\u2067a\u2029\u202Eb\u2069", "\u202C"},
      {"\u202Ea\nb", ""},
      {"a\u2066b\u2029", ""},
      {"\u202Aa\u202C\u202C\u2069\u2067b", "\u2069"},
  };
  for (const Case& c : cases) {
    app::ShownText shown;
    app::append_closed(shown, c.run);
    EXPECT_EQ(shown.text, c.run + c.closers) << c.run;
    EXPECT_EQ(app::original_text(shown.text, shown.edits, 0, SIZE_MAX), c.run);
  }
}

// What is drawn and what it stands for, piece by piece: a range that starts inside a written-out
// control leaves it out, one that holds its first byte takes it whole.
TEST(ShownText, ACopyOfAnyRangeTakesTheWrittenTextBack) {
  app::ShownText shown;
  app::append_written_out(shown, "a\u202Eb");
  app::append_shown_only(shown, "|");
  app::append_closed(shown, "c\u2068d");
  ASSERT_EQ(shown.text, "a<U+202E>b|c\u2068d\u2069");
  struct Case {
    std::size_t from, to;
    std::string original;
  };
  const std::size_t b = shown.text.find('b');
  const std::vector<Case> cases = {
      {0, shown.text.size(), "a\u202Ebc\u2068d"}, {0, 2, "a\u202E"},  {2, b + 1, "b"},
      {b, shown.text.size() - 3, "bc\u2068d"},    {b + 1, b + 2, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::original_text(shown.text, shown.edits, c.from, c.to), c.original)
        << c.from << ".." << c.to;
  const app::ShownEdits tail = app::edits_in_range(shown.edits, b, shown.text.size());
  EXPECT_EQ(app::original_text(std::string_view(shown.text).substr(b), tail, 0, SIZE_MAX),
            "bc\u2068d");
}

}  // namespace

// Markdown of assistant messages drawn in the window, looked up by element id: every block
// kind, tables with sized columns, code blocks whose copy buttons copy the right block when a
// message has several text parts, and a streaming paragraph drawn as its growing tail.
#include "app/src/core/copied_block.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/markdown/markdown_render.h"
#include "app/tests/support/markdown_window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using apptest::MarkdownWindow;

// Draws messages in a headless window and looks at the painted text regions, found by element ids
// made of the message, the part and a number that runs through that part. Tests put parts in with
// show, change the model or click, and call redraw before reading again, since regions and bounds
// describe the last drawing. Copy buttons are checked through the clipboard. For a streaming
// message the ids of the last paragraph change to growing ones, for frozen chunks and for the live
// tail, and rows_of gathers these so they can be compared with the finished paragraph.
class MarkdownView : public MarkdownWindow {
 protected:
  // The rows of the painted regions whose ids start with `prefix`, top to bottom, each without
  // its trailing spaces.
  std::vector<std::string> rows_of(const std::string& prefix) {
    std::vector<const app::SelectableRegion*> found;
    for (const auto& r : registry().regions)
      if (r.id.starts_with(prefix)) found.push_back(&r);
    // Regions with the same top keep the order in which they were registered, because the sort is
    // stable.
    std::stable_sort(found.begin(), found.end(), [](const auto* a, const auto* b) {
      return a->bounds.top() < b->bounds.top();
    });
    std::vector<std::string> rows;
    for (const auto* r : found)
      for (const ui::LineInfo& line : r->layout->lines()) {
        // The line's start and end are offsets into the region's text. A wrapped line may carry
        // the space it broke at, so trailing spaces are removed to compare only what can be seen.
        std::string row = r->text->substr(line.start, line.end - line.start);
        while (row.ends_with(' ')) row.pop_back();
        rows.push_back(row);
      }
    return rows;
  }
};

TEST_F(MarkdownView, EveryBlockKindBecomesTextElementsWithIdsInDrawingOrder) {
  show(
      {text("# Title\n\nSome **bold** and *soft* words with `code` and "
            "[a link](https://example.com).\n\n- one\n- two\n\n3. three\n4. four\n\n"
            "> quoted\n\n---\n\n| a | b |\n|---|---|\n| c | d |\n")});
  // The numbers run on through nested blocks and table cells. The rule between the quote and the
  // table takes none, so the quote's 7 is followed directly by 8 for the first header cell.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"m1-0-text-1", "Title"},
      {"m1-0-text-2", "Some bold and soft words with \u2009code\u2009 and a link."},
      {"m1-0-text-3", "one"},
      {"m1-0-text-4", "two"},
      {"m1-0-text-5", "three"},
      {"m1-0-text-6", "four"},
      {"m1-0-text-7", "quoted"},
      {"m1-0-text-8", "a"},
      {"m1-0-text-9", "b"},
      {"m1-0-text-10", "c"},
      {"m1-0-text-11", "d"},
  };
  for (const auto& [id, shown] : expected) {
    EXPECT_EQ(region_text(id), shown) << id;
    EXPECT_TRUE(w().bounds(id)) << id;
  }
  // A list item's text is indented past its marker; the quote's text past its bar.
  const auto title = *w().bounds("m1-0-text-1");
  EXPECT_NEAR(w().bounds("m1-0-text-3")->left().f() - title.left().f(), 30, 0.5);
  EXPECT_NEAR(w().bounds("m1-0-text-7")->left().f() - title.left().f(), 2 + 15, 0.5);
}

TEST_F(MarkdownView, TableColumnsShareTheWidthByTheirLongestCell) {
  show({text("| a | bbbb |\n|---|---|\n| ccc | d |\n\nafter\n")});
  // Weights 11 and 12: the second column starts 11/23 of the row's width in, in every row.
  const auto a = *w().bounds("m1-0-text-1"), b = *w().bounds("m1-0-text-2");
  // Cells are numbered row by row, so text-4 is the d below bbbb.
  const auto d = *w().bounds("m1-0-text-4");
  EXPECT_FLOAT_EQ(b.left().f(), d.left().f());
  const float row_width = w().bounds("message-m1")->size.width.f();
  EXPECT_NEAR((b.left().f() - a.left().f()) / row_width, 11.f / 23.f, 0.001);
}

TEST_F(MarkdownView, CopyButtonsCopyTheirOwnBlockInEveryTextPart) {
  // The reasoning part in the middle counts as part 1, so the second text is part 2. Its code
  // block must get no mixed-up button and its content must not be copied.
  show({text("```sh\nfirst\n```\n\n```\nsecond\n```\n"),
        app::ReasoningPart{"```\nnot this\n```", std::nullopt, std::nullopt},
        text("Then:\n\n```rust\nthird\n```\n")});
  // Each block takes three numbers: its copy button, its code text and its scroll area.
  for (const auto& [button, code] : std::vector<std::pair<std::string, std::string>>{
           {"m1-0-copy-4", "second"}, {"m1-2-copy-2", "third"}, {"m1-0-copy-1", "first"}}) {
    ASSERT_TRUE(w().click(button)) << button;
    redraw();
    EXPECT_EQ(clipboard(), code) << button;
    EXPECT_EQ(win_->model().clipboard.text, code);
  }
  EXPECT_EQ(region_text("m1-2-code-text-3"), "third");
}

TEST_F(MarkdownView, OnlyTheBlockCopiedShowsItsCheckMarkAndOnlyForAMoment) {
  // All three blocks hold the same text, so comparing the clipboard with a block's code cannot
  // tell which one was copied; the mark has to follow the block's place.
  show({text("```\nsame\n```\n\n```\nsame\n```\n"), text("```\nsame\n```\n")});
  // The check mark is drawn as text; the copy glyph as two squares.
  const auto checked = [&](const std::string& button) {
    // A button that was not drawn has no bounds and counts as unmarked. Otherwise a text operation
    // centred inside the button is taken as its mark.
    const auto b = w().bounds(button);
    return b && std::ranges::any_of(w().painted(), [&](const ui::headless::PaintOp& op) {
             return op.kind == ui::headless::PaintOp::Text && b->contains(op.bounds.center());
           });
  };
  const std::vector<std::string> buttons = {"m1-0-copy-1", "m1-0-copy-4", "m1-1-copy-1"};
  for (const std::string& copied : buttons) {
    ASSERT_TRUE(w().click(copied)) << copied;
    redraw();
    EXPECT_EQ(clipboard(), "same");
    // Copying a second block must also clear the mark of the first, so all buttons are looked at
    // after each click.
    for (const std::string& button : buttons)
      EXPECT_EQ(checked(button), button == copied) << copied << " copied, " << button;
  }
  // Moves the test clock one millisecond past the display time instead of waiting; the redraw then
  // shows the mark gone.
  win_->test_app().advance_clock(app::kCopiedMarkTime + std::chrono::milliseconds(1));
  redraw();
  for (const std::string& button : buttons) EXPECT_FALSE(checked(button)) << button;
  EXPECT_EQ(clipboard(), "same") << "the copy stays on the clipboard";
}

// The memory panel's text is no message: its copy button copies from the memory itself.
TEST_F(MarkdownView, ACodeBlockInAMemoryIsCopiedFromTheMemorysText) {
  // The message has a code block of its own, so a button that searched the transcript would copy
  // the wrong text.
  show({text("```\nnot this\n```")});
  app::AppModel& model = win_->root().model;
  // The panel is filled through the model: a hit, the selection pointing at index 0, and the
  // overlay switched on. The paragraph takes number 1 in the body, which makes the copy button
  // number 2.
  model.memory.hits = {{"Run the checks:\n\n```sh\nmake test\n```\n", std::nullopt}};
  model.memory.selected = app::Pick{app::Pick::Kind::Hit, 0};
  model.overlays[app::Overlay::Memory] = true;
  redraw();
  ASSERT_TRUE(w().click("memory-body-copy-2"));
  redraw();
  EXPECT_EQ(clipboard(), "make test");
  EXPECT_FALSE(win_->root().view.notice) << **win_->root().view.notice;
}

TEST_F(MarkdownView, CopyCodeBlockFindsABlockByPartAndNumberOrSaysWhyNot) {
  show({text("```\na\n```\n\n```\nb\n```"), text("```\nc\n```")});
  // Dispatching needs the root and its context, which exist together only inside update. The
  // answer is turned into one string, either the error or what was copied, so that both outcomes
  // fit the same table.
  auto run = [&](app::command::CopyCodeBlock c) {
    json::Value answer;
    auto root = ui::root_view<app::Root>(w().window());
    root->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      answer = app::dispatch_command(r, std::move(c), w().window(), cx);
    });
    return app::result_error(answer).value_or("copied " + clipboard());
  };
  // The fields are message, block number and optional part, with numbers from 0. Given a part,
  // blocks count within it, so block 0 of part 1 is c. Without one they count through the whole
  // message: a is 0, b is 1 and c is 2.
  const std::vector<std::pair<app::command::CopyCodeBlock, std::string>> cases = {
      {{"m1", 0, 1}, "copied c"},
      {{"m1", 1, 0}, "copied b"},
      {{"m1", 2, std::nullopt}, "copied c"},
      {{"m1", 1, 1}, "message m1 has no code block 1"},
      {{"m1", 0, 7}, "message m1 has no code block 0"},
      {{"m9", 0, 0}, "no such message: m9"},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(run(command), expected);
}

TEST_F(MarkdownView, AStreamingParagraphIsDrawnAsItsLiveTail) {
  show({text("Intro.\n\nThe answer grows")}, true);
  EXPECT_EQ(region_text("m1-0-text-1"), "Intro.");
  // The growing paragraph keeps the number it will have when finished, here 2, and only its kind
  // of id differs.
  EXPECT_EQ(region_text("m1-0-growing-2-live"), "The answer grows");
  auto& m = win_->root().model.transcript.back();
  m.parts[0] = text("Intro.\n\nThe answer grows longer");
  redraw();
  EXPECT_EQ(region_text("m1-0-growing-2-live"), "The answer grows longer");
  // With no busy session the message counts as finished, and the same paragraph is drawn as
  // ordinary text.
  win_->root().model.busy_sessions.clear();
  redraw();
  EXPECT_EQ(region_text("m1-0-text-2"), "The answer grows longer");
}

TEST_F(MarkdownView, AGrowingParagraphFreezesItsFinishedLinesIntoAChunk) {
  std::string words;
  // Builds 120 words from word0 to word9 over and over, with a space between them and none at the
  // start, so the text can be compared exactly below.
  for (int i = 0; i < 120; ++i) words += (i ? " word" : "word") + std::to_string(i % 10);
  show({text("Intro.\n\n" + words)}, true);
  const std::string chunk = region_text("m1-0-growing-2-0");
  const std::string live = region_text("m1-0-growing-2-live");
  ASSERT_FALSE(region("m1-0-growing-2-0") == nullptr) << "six or more lines freeze";
  // Chunk and tail together must give the paragraph back byte for byte, with no space lost or
  // doubled at the cut.
  EXPECT_EQ(chunk + live, words);
  EXPECT_EQ(region("m1-0-growing-2-live")->layout->lines().size(), 1u)
      << "the live tail keeps the last visual line";
  auto& m = win_->root().model.transcript.back();
  // The new text does not continue the old one, so the frozen chunk no longer matches its
  // beginning.
  m.parts[0] = text("Intro.\n\nA new text altogether.");
  redraw();
  EXPECT_EQ(region("m1-0-growing-2-0"), nullptr) << "a replaced text drops its chunks";
  EXPECT_EQ(region_text("m1-0-growing-2-live"), "A new text altogether.");
}

TEST_F(MarkdownView, AStreamedParagraphWrapsAsTheFinishedOneDoes) {
  std::string words;
  for (int i = 0; i < 160; ++i) words += "tick " + std::to_string(i) + " ";
  show({text("Intro.\n\n")}, true);
  auto& m = win_->root().model.transcript.back();
  for (std::size_t n = 0; n < words.size();) {
    // Each step adds 7 to 11 bytes, from 0 to 7, 16 and 24, so the text stops inside words as well
    // as between them. The minimum makes the last step end exactly at the full text, which also
    // ends the loop.
    n = std::min(words.size(), n + 7 + n % 5);
    m.parts[0] = text("Intro.\n\n" + words.substr(0, n));
    redraw();
  }
  ASSERT_NE(region("m1-0-growing-2-0"), nullptr) << "finished lines were frozen";
  // The prefix takes in the frozen chunks and the live tail. These rows are saved before the
  // session stops being busy, because the next drawing replaces them with one region.
  const std::vector<std::string> streamed = rows_of("m1-0-growing-2-");
  win_->root().model.busy_sessions.clear();
  redraw();
  EXPECT_EQ(streamed, rows_of("m1-0-text-2"));
}

}  // namespace

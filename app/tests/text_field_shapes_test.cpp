// The shaped lines a multi-line field keeps between frames: after any edit they are what shaping
// every piece anew would give, and only the pieces the edit touched are shaped again.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "app/src/widgets/text_field/field_shapes.h"
#include "app/src/widgets/text_field/field_text.h"

using namespace app;

namespace {

// Shapes pieces with the fixed-advance measurer, remembering which text each layout is of.
struct Shaper {
  std::unique_ptr<ui::TextMeasurer> measurer = ui::make_fixed_advance_measurer();
  std::map<const ui::TextLayout*, std::string> text_of;
  std::vector<std::shared_ptr<const ui::TextLayout>> kept;  // so no address is reused
  size_t calls = 0, bytes = 0;

  ShapePiece fn() {
    return [this](std::string_view piece) {
      ++calls;
      bytes += piece.size();
      ui::TextRun run;
      run.length = piece.size();
      ui::TextRequest req;
      req.text = piece;
      req.runs = std::span<const ui::TextRun>(&run, 1);
      req.wrap_width = ui::px(300);
      auto layout = measurer->layout(req);
      text_of[layout.get()] = std::string(piece);
      kept.push_back(layout);
      return layout;
    };
  }
};

// Checks `shapes` against shaping every piece of its text.
void expect_whole(const FieldShapes& shapes, const Shaper& shaper) {
  const std::string& text = *shapes.text;
  const std::vector<FieldPiece> pieces = field_pieces(text);
  ASSERT_EQ(shapes.lines.size(), pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const FieldLine& line = shapes.lines[i];
    ASSERT_EQ(line.len, pieces[i].len) << "piece " << i;
    ASSERT_EQ(line.continues, pieces[i].continues) << "piece " << i;
    ASSERT_TRUE(line.layout);
    ASSERT_EQ(shaper.text_of.at(line.layout.get()), text.substr(pieces[i].start, pieces[i].len))
        << "piece " << i;
  }
}

std::string prose_lines(size_t lines) {
  std::string text;
  for (size_t i = 0; i < lines; ++i)
    text += "line " + std::to_string(i) + (i % 7 == 3 ? "\n\n" : " of prose\n");
  return text;
}

std::string long_line(size_t bytes) {
  std::string text;
  for (size_t i = 0; text.size() < bytes; ++i) text += "word" + std::to_string(i % 97) + ' ';
  return text;
}

// One line of letters and digits with no space, as a pasted key or a minified file holds.
std::string unbroken_line(size_t bytes) {
  std::mt19937 rng(7);
  const std::string_view chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string text;
  while (text.size() < bytes)
    text += chars[std::uniform_int_distribution<size_t>(0, chars.size() - 1)(rng)];
  return text;
}

void edit(FieldShapes& shapes, Shaper& shaper, std::string text) {
  reshape_field_lines(shapes, std::make_shared<const std::string>(std::move(text)), shaper.fn());
}

TEST(TextFieldShapes, AKeystrokeShapesOnlyThePiecesItTouched) {
  struct Case {
    const char* what;
    std::string text;
    size_t at;
    std::string typed;
    size_t removed;
    size_t most_shaped;
  } cases[] = {
      {"a letter in a line", prose_lines(3000), 20000, "x", 0, 1},
      {"a backspace", prose_lines(3000), 20000, "", 1, 1},
      {"a line break", prose_lines(3000), 20000, "\n", 0, 2},
      {"lines joined", prose_lines(3000), 15, "", 1, 1},
      {"at the very start", prose_lines(3000), 0, "x", 0, 1},
      {"at the very end", prose_lines(3000), prose_lines(3000).size(), "tail", 0, 1},
      {"in a long line", long_line(200000), 100001, "x", 0, 4},
      {"in a long line with no space", unbroken_line(200000), 100001, "x", 0, 4},
      {"a backspace there", unbroken_line(200000), 100001, "", 1, 4},
      {"in a line of one letter", std::string(200000, 'q'), 100001, "x", 0, 4},
      {"a paste of lines", prose_lines(3000), 500, prose_lines(40), 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shaper shaper;
    FieldShapes shapes;
    edit(shapes, shaper, c.text);
    expect_whole(shapes, shaper);
    std::string changed = c.text;
    changed.replace(c.at, c.removed, c.typed);
    shaper.calls = 0;
    edit(shapes, shaper, changed);
    expect_whole(shapes, shaper);
    EXPECT_LE(shaper.calls, c.most_shaped);
    // The same text again shapes nothing.
    shaper.calls = 0;
    edit(shapes, shaper, changed);
    EXPECT_EQ(shaper.calls, 0u);
  }
}

TEST(TextFieldShapes, AnyRunOfEditsEndsAsShapingWholeWould) {
  std::mt19937 rng(42);
  const std::vector<std::string> alphabet = {"a", "b", " ", " ", "\n", "\n", "é"};
  Shaper shaper;
  FieldShapes shapes;
  std::string text = prose_lines(50) + long_line(6000) + "\n" + std::string(5000, 'z') + "\n" +
                     unbroken_line(12000);
  edit(shapes, shaper, text);
  for (int round = 0; round < 400; ++round) {
    // Edits start and end on character boundaries, as the field's do.
    auto boundary = [&](size_t p) {
      while (p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) ++p;
      return p;
    };
    const size_t at = boundary(std::uniform_int_distribution<size_t>(0, text.size())(rng));
    const size_t removed =
        boundary(std::min(text.size(), at + std::uniform_int_distribution<size_t>(0, 3)(rng) *
                                                (round % 9 == 0 ? 800 : 1))) -
        at;
    std::string typed;
    for (size_t n = std::uniform_int_distribution<size_t>(0, round % 5 == 0 ? 3000 : 3)(rng); n;
         --n)
      typed += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    text.replace(at, removed, typed);
    edit(shapes, shaper, text);
    ASSERT_NO_FATAL_FAILURE(expect_whole(shapes, shaper)) << "round " << round;
    if (round % 50 == 49) {
      text.clear();
      edit(shapes, shaper, text);
      ASSERT_NO_FATAL_FAILURE(expect_whole(shapes, shaper));
      text = prose_lines(20);
      edit(shapes, shaper, text);
    }
  }
}

// A large paste is shaped over frames, each within its budget: the first shapes the piece that
// holds the caret and those around it, so what the view shows is drawn at once, and the last
// leaves what shaping every piece would give. A text the budget covers is shaped in one frame.
TEST(TextFieldShapes, ALargePasteIsShapedOverFramesAroundTheCaretFirst) {
  struct Case {
    const char* what;
    std::string text;
    size_t caret;
  };
  const std::string lines = prose_lines(60000), line = unbroken_line(600000);
  const Case cases[] = {
      {"lines, the caret after them", lines, lines.size()},
      {"lines, the caret among them", lines, lines.size() / 3},
      {"one line with no space", line, line.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shaper shaper;
    FieldShapes shapes;
    edit(shapes, shaper, "a short text");
    const auto text = std::make_shared<const std::string>(c.text);
    int frames = 0;
    for (bool waiting = true; waiting; ++frames) {
      ASSERT_LT(frames, 1000);
      shaper.bytes = 0;
      size_t budget = kFieldShapeBytesPerFrame;
      waiting = reshape_field_lines(shapes, text, shaper.fn(), c.caret, &budget);
      EXPECT_LE(shaper.bytes, kFieldShapeBytesPerFrame + kFieldPieceBytes) << "frame " << frames;
      if (frames > 0) continue;
      // The caret's piece and its neighbours have their layouts from the first frame.
      size_t start = 0, holding = 0;
      for (size_t i = 0; i < shapes.lines.size(); ++i) {
        if (start <= c.caret) holding = i;
        start += shapes.lines[i].len + (shapes.lines[i].continues ? 0 : 1);
      }
      for (size_t i = holding >= 8 ? holding - 8 : 0; i <= holding; ++i)
        EXPECT_TRUE(shapes.lines[i].layout) << "piece " << i << " of " << shapes.lines.size();
      EXPECT_TRUE(waiting);
    }
    EXPECT_GT(frames, 10);
    expect_whole(shapes, shaper);
    shaper.calls = 0;
    size_t budget = kFieldShapeBytesPerFrame;
    EXPECT_FALSE(reshape_field_lines(shapes, text, shaper.fn(), c.caret, &budget));
    EXPECT_EQ(shaper.calls, 0u) << "a frame after the last shapes nothing";
  }
  Shaper shaper;
  FieldShapes shapes;
  size_t budget = kFieldShapeBytesPerFrame;
  EXPECT_FALSE(reshape_field_lines(shapes, std::make_shared<const std::string>(prose_lines(1000)),
                                   shaper.fn(), 0, &budget));
  expect_whole(shapes, shaper);
}

}  // namespace

namespace {

// What a frame and the one before used is kept, older shapes are given up: a long text once
// cleared holds no memory.
TEST(TextFieldShapes, TheCacheKeepsWhatTheLastTwoFramesUsed) {
  Shaper shaper;
  FieldShapeCache cache;
  ui::TextRun run;
  const auto text = std::make_shared<const std::string>(prose_lines(10));
  cache.begin_frame();
  reshape_field_lines(cache.at(run, 20, ui::px(300)), text, shaper.fn());
  reshape_field_lines(cache.at(run, 20, std::nullopt), text, shaper.fn());
  cache.begin_frame();
  run.length = 99;  // the run's length is no part of the key
  EXPECT_EQ(cache.at(run, 20, ui::px(300)).text, text);
  cache.begin_frame();
  EXPECT_EQ(cache.at(run, 20, ui::px(300)).text, text) << "used in the frame before";
  EXPECT_EQ(cache.at(run, 20, std::nullopt).text, nullptr) << "unused for two frames";
  EXPECT_EQ(cache.at(run, 21, ui::px(300)).text, nullptr) << "another line height";
}

}  // namespace

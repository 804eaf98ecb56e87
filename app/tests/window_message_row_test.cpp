// The controls of a stored message in the window, driven by element id: the person's message as
// selectable texts with copy, fork and rewind under it, shown while the pointer is over it; an
// answer's footer with copy, retry on the last answer only and the time it was written, shown
// once the answer is finished. Frames of both in light and dark.
#include "app/src/core/copied_block.h"
#include "app/src/core/root.h"
#include "app/src/model/wall_clock.h"
#include "app/src/views/conversation/message_actions.h"
#include "app/src/views/conversation/user_text.h"
#include "app/tests/support/frame_ink.h"
#include "app/tests/support/model_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using app::TranscriptMessage;
namespace part = quelvarine::transcript;

constexpr double kMinute = 60'000;

class WindowMessageRow : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    const double now = app::now_unix_millis();
    m.sessions = {app::SessionEntry{
        .id = "ses_1", .title = "Tidy the parser", .directory = project_.string()}};
    m.active_session_id = "ses_1";
    m.transcript = {
        TranscriptMessage{"msg_1",
                          "user",
                          {part::TextPart{"Why does the parser stop early?"},
                           part::TextPart{"It is the second file."}},
                          {"prt_1", "prt_2"},
                          now - 9 * kMinute},
        TranscriptMessage{"msg_2",
                          "assistant",
                          {part::TextPart{"It returns at the first blank line."}},
                          {"prt_3"},
                          now - 8 * kMinute},
        TranscriptMessage{
            "msg_3", "user", {part::TextPart{"Fix it"}}, {"prt_4"}, now - 6 * kMinute},
        TranscriptMessage{"msg_4",
                          "assistant",
                          {part::TextPart{"Done: it reads to the end now."}},
                          {"prt_5"},
                          now - 5 * kMinute},
    };
  }
  // The pictures (icons) painted inside the element's bounds in the last frame.
  std::vector<std::string> pictures_in(const std::string& id) {
    std::vector<std::string> out;
    const auto b = w().bounds(id);
    if (!b) return out;
    for (const ui::headless::PaintOp& op : w().painted())
      if (op.kind == ui::headless::PaintOp::Svg && b->contains(op.bounds.center()))
        out.push_back(op.source);
    return out;
  }
  // Texts painted on the line of the element, right of it.
  std::size_t texts_right_of(const std::string& id) {
    const auto b = w().bounds(id);
    if (!b) return 0;
    return std::ranges::count_if(w().painted(), [&](const ui::headless::PaintOp& op) {
      const ui::Point c = op.bounds.center();
      return op.kind == ui::headless::PaintOp::Text && c.x > b->right() && c.y > b->top() &&
             c.y < b->bottom();
    });
  }
};

TEST_F(WindowMessageRow, APersonsMessageIsSelectableTextWithItsButtonsUnderThePointer) {
  EXPECT_TRUE(shown("user-msg_1-0"));
  EXPECT_TRUE(shown("user-msg_1-1")) << "one selectable text per part";
  EXPECT_TRUE(shown("user-msg_3-0"));

  ASSERT_TRUE(w().move_to("message-msg_1"));
  win_->draw();
  ASSERT_TRUE(shown("fork-message-msg_1"));
  ASSERT_TRUE(shown("rewind-message-msg_1"));
  ASSERT_TRUE(w().click("copy-message-msg_1"));
  EXPECT_EQ(model().clipboard.text, "Why does the parser stop early?\n\nIt is the second file.");
  EXPECT_EQ(w().app().platform().read_clipboard()->text, model().clipboard.text);

  // Without an engine the fork is refused: the refusal is what the person sees.
  ASSERT_TRUE(w().move_to("message-msg_1"));
  win_->draw();
  ASSERT_TRUE(w().click("fork-message-msg_1"));
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_FALSE(win_->root().view.notice->get()->empty());
}

TEST_F(WindowMessageRow, TheLastAnswerKeepsItsFooterWithRetryAndEarlierOnesShowItOnHover) {
  EXPECT_TRUE(shown("retry-message-msg_4"));
  EXPECT_FALSE(shown("retry-message-msg_2")) << "only the answer a retry would replace";
  EXPECT_FALSE(shown("retry-message-msg_1"));
  EXPECT_EQ(pictures_in("copy-message-msg_4"), std::vector<std::string>{"icons/copy.svg"});
  EXPECT_EQ(pictures_in("retry-message-msg_4"), std::vector<std::string>{"icons/rotate-ccw.svg"});
  EXPECT_EQ(texts_right_of("retry-message-msg_4"), 1u) << "the time label";
  ASSERT_TRUE(w().move_to("message-msg_2"));
  win_->draw();
  EXPECT_EQ(pictures_in("copy-message-msg_2"), std::vector<std::string>{"icons/copy.svg"});
  EXPECT_EQ(texts_right_of("copy-message-msg_2"), 1u);

  ASSERT_TRUE(w().click("copy-message-msg_4"));
  win_->draw();
  EXPECT_EQ(model().clipboard.text, "Done: it reads to the end now.");
  EXPECT_EQ(pictures_in("copy-message-msg_4"), std::vector<std::string>{"icons/check.svg"});
  ASSERT_TRUE(w().move_to("message-msg_2"));
  win_->draw();
  ASSERT_TRUE(w().click("copy-message-msg_2"));
  win_->draw();
  EXPECT_EQ(pictures_in("copy-message-msg_4"), std::vector<std::string>{"icons/copy.svg"})
      << "copying another text ends the check mark";

  // Without an engine the retry is refused with a notice.
  ASSERT_TRUE(w().click("retry-message-msg_4"));
  EXPECT_TRUE(win_->root().view.notice);
}

// A copy button's check mark says that this button just copied: it goes after a moment, also while
// the clipboard still holds the text, and another message holding the same text keeps its glyph.
TEST_F(WindowMessageRow, OnlyTheMessageCopiedShowsItsCheckMarkAndOnlyForAMoment) {
  model().transcript[1].parts = {part::TextPart{"Done: it reads to the end now."}};
  redraw();
  const auto text_marks_in = [&](const std::string& id) {
    const auto b = w().bounds(id);
    return b ? std::ranges::count_if(w().painted(),
                                     [&](const ui::headless::PaintOp& op) {
                                       return op.kind == ui::headless::PaintOp::Text &&
                                              b->contains(op.bounds.center());
                                     })
             : -1;
  };
  const auto after_the_mark = [&] {
    win_->test_app().advance_clock(app::kCopiedMarkTime + std::chrono::milliseconds(1));
    redraw();
  };
  const std::vector<std::string> copy = {"icons/copy.svg"};
  const std::vector<std::string> check = {"icons/check.svg"};

  ASSERT_TRUE(w().click("copy-message-msg_4"));
  redraw();
  EXPECT_EQ(pictures_in("copy-message-msg_4"), check);
  ASSERT_TRUE(w().move_to("message-msg_2"));
  redraw();
  EXPECT_EQ(pictures_in("copy-message-msg_2"), copy) << "the same text, not copied by this button";
  after_the_mark();
  EXPECT_EQ(pictures_in("copy-message-msg_4"), copy);
  EXPECT_EQ(model().clipboard.text, "Done: it reads to the end now.") << "the copy stays";

  // The person's message: its mark is the text "✓" in place of the copy glyph.
  ASSERT_TRUE(w().move_to("message-msg_1"));
  redraw();
  EXPECT_EQ(text_marks_in("copy-message-msg_1"), 0);
  ASSERT_TRUE(w().click("copy-message-msg_1"));
  redraw();
  EXPECT_EQ(text_marks_in("copy-message-msg_1"), 1);
  after_the_mark();
  EXPECT_EQ(text_marks_in("copy-message-msg_1"), 0);
}

// A prompt of megabytes was laid out whole once sent, holding the window for seconds: it is drawn
// cut, says so, and is copied whole.
TEST_F(WindowMessageRow, APersonsLongMessageIsDrawnCutSaysSoAndIsCopiedWhole) {
  // A two-byte character across the cut: the shown text ends before it.
  std::string text(app::kMaxShownUserBytes - 1, 'a');
  text += "\xC3\xA9";
  text += std::string(5 * 1024 * 1024, 'b');
  model().transcript.push_back(TranscriptMessage{
      "msg_5", "user", {part::TextPart{text}}, {"prt_6"}, app::now_unix_millis()});
  redraw();
  ASSERT_TRUE(shown("user-msg_5-0"));
  EXPECT_TRUE(shown("user-msg_5-0-cut"));
  EXPECT_FALSE(shown("user-msg_1-0-cut")) << "a short message is drawn whole";
  EXPECT_EQ(app::user_text_cut_note(text.size()),
            "Only the first 64 KB of this message (5.1 MB) are shown; Copy copies it whole.");
  ASSERT_TRUE(w().move_to("message-msg_5"));
  win_->draw();
  ASSERT_TRUE(w().click("copy-message-msg_5"));
  EXPECT_EQ(model().clipboard.text, text);
}

// A long message wraps into many rows: its text is as tall as it is drawn, inside its bubble.
TEST_F(WindowMessageRow, APersonsLongWrappedMessageIsDrawnInsideItsBubble) {
  for (const std::size_t bytes : {std::size_t(8 * 1024), std::size_t(60 * 1024)}) {
    std::string text;
    while (text.size() < bytes) text += "the upload test fails now and then on the build machines ";
    model().transcript.push_back(TranscriptMessage{
        "msg_long", "user", {part::TextPart{text}}, {"prt_long"}, app::now_unix_millis()});
    redraw();
    const auto shown_text = w().bounds("user-msg_long-0");
    const auto row = w().bounds("message-msg_long");
    ASSERT_TRUE(shown_text && row) << bytes;
    float drawn_bottom = 0;
    for (const ui::headless::PaintOp& op : w().painted())
      if (op.kind == ui::headless::PaintOp::Text && op.bounds.origin == shown_text->origin)
        drawn_bottom = op.bounds.bottom().f();
    ASSERT_GT(drawn_bottom, 0) << bytes;
    EXPECT_LE(drawn_bottom, shown_text->bottom().f() + 0.5f)
        << bytes << " bytes: drawn past its box";
    EXPECT_LE(shown_text->bottom().f(), row->bottom().f()) << bytes;
    model().transcript.pop_back();
  }
}

TEST_F(WindowMessageRow, EarlierButtonsShowOnlyWhileThePointerIsOverTheirMessage) {
  open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
  w().move_to(ui::Point{ui::px(1000), ui::px(5)});
  EXPECT_FALSE(apptest::inked(w(), "fork-message-msg_1"));
  EXPECT_FALSE(apptest::inked(w(), "copy-message-msg_1"));
  EXPECT_FALSE(apptest::inked(w(), "copy-message-msg_2"));
  EXPECT_TRUE(apptest::inked(w(), "copy-message-msg_4"))
      << "the footer a retry would replace stays";
  ASSERT_TRUE(w().move_to("message-msg_1"));
  EXPECT_TRUE(apptest::inked(w(), "fork-message-msg_1"));
  EXPECT_TRUE(apptest::inked(w(), "copy-message-msg_1"));
  ASSERT_TRUE(w().move_to("message-msg_2"));
  EXPECT_TRUE(apptest::inked(w(), "copy-message-msg_2"));
  EXPECT_FALSE(apptest::inked(w(), "fork-message-msg_1"));
}

TEST_F(WindowMessageRow, ARunningAnswerHasNoFooterAndAMessageWithoutTimeNoLabel) {
  model().sessions.front().running = true;
  redraw();
  EXPECT_FALSE(shown("copy-message-msg_4")) << "the answer is still coming";
  EXPECT_FALSE(shown("retry-message-msg_4"));
  EXPECT_TRUE(shown("copy-message-msg_2")) << "earlier answers are finished";

  model().sessions.front().running = false;
  model().transcript.back().time = 0;
  redraw();
  ASSERT_TRUE(shown("retry-message-msg_4"));
  EXPECT_EQ(texts_right_of("retry-message-msg_4"), 0u);

  model().transcript.back().parts = {part::TextPart{""}};
  redraw();
  ASSERT_TRUE(w().click("copy-message-msg_4"));
  win_->draw();
  EXPECT_EQ(pictures_in("copy-message-msg_4"), std::vector<std::string>{"icons/copy.svg"})
      << "an answer of empty texts never shows the check mark";
}

TEST(MessageCopyText, JoinsTheTextPartsWithABlankLine) {
  const TranscriptMessage m{"msg_1",
                            "assistant",
                            {part::TextPart{"One"}, part::ReasoningPart{"hm", {}, {}},
                             part::TextPart{""}, part::TextPart{"Two"}},
                            {},
                            0};
  EXPECT_EQ(app::message_copy_text(m), "One\n\nTwo");
  EXPECT_EQ(app::message_copy_text(TranscriptMessage{}), "");
}

TEST_F(WindowMessageRow, CapturedMessageRowsWithTheirButtonsInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open(ui::headless::Rendering::Pixels, appearance);
    ASSERT_TRUE(w().move_to("message-msg_3"));
    win_->draw();
    auto frame = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/message_row_" + suffix + ".png", 48, 400);
    EXPECT_TRUE(frame.has_value()) << frame.error();
  }
}

}  // namespace

#include "app/src/views/header/chapter_list.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/accessible.h"
#include "app/src/views/composer/picker_elements.h"
#include "app/src/views/marked_list.h"
#include "app/src/widgets/a11y/a11y_node.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

constexpr float kChapterRowHeight = 28;
constexpr float kRowsMaxHeight = 380;
constexpr float kRingRoom = 2;

}  // namespace

std::optional<std::size_t> current_chapter(const std::vector<Chapter>& chapters,
                                           const std::vector<std::string>& row_keys,
                                           std::size_t top_row) {
  for (std::size_t k = chapters.size(); k-- > 0;) {
    const auto row = std::find(row_keys.begin(), row_keys.end(), chapters[k].message_id);
    if (row != row_keys.end() && static_cast<std::size_t>(row - row_keys.begin()) <= top_row)
      return k;
  }
  return std::nullopt;
}

std::optional<std::size_t> chapter_at_top(const Root& root) {
  const RootViewState& view = root.view;
  // The top row: where the list's scroll rests, or its end while it follows the newest output.
  const std::size_t top_row = view.follow_tail
                                  ? view.transcript_list.keys.size()
                                  : view.transcript_list.state.logical_scroll_top().item_ix;
  return current_chapter(root.model.chapters, view.transcript_list.keys, top_row);
}

namespace {

std::vector<std::string> chapter_row_ids(const Root& root) {
  std::vector<std::string> ids;
  for (std::size_t n = 0; n < root.model.chapters.size(); ++n)
    ids.push_back("chapter-" + std::to_string(n));
  return ids;
}

// One chapter's row: its number and title, the chapter in view in the accent, the marked one
// filled.
ui::AnyElement chapter_row(Root& root, std::size_t n, bool current, bool marked,
                           const ViewColors& c, ui::Context<Root>& cx) {
  const Chapter& chapter = root.model.chapters[n];
  auto jump = [n](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    // A chapter gone since the list was drawn says so: "no chapter {n}".
    run_root_command(r, command::JumpToChapter{n}, window, cx);
  };
  const std::string id = "chapter-" + std::to_string(n);
  return accessible_control(
      ui::div()
          .id(id)
          .flex()
          .items_center()
          .gap(ui::px(8))
          .h(ui::px(kChapterRowHeight))
          .flex_none()
          .px(ui::px(8))
          .rounded(ui::px(6))
          .cursor_pointer()
          .text_size(c.text_size(13))
          .hover([h = c.hover_overlay](auto s) { return s.bg(h); })
          .when(marked, [&](ui::Div d) { return std::move(d).bg(c.hover_overlay); })
          .child(ui::div()
                     .w(ui::px(20))
                     .flex_shrink_0()
                     .text_size(c.text_size(11.5f))
                     .text_color(current ? c.accent : c.faint_text)
                     .child(ui::text(std::to_string(n + 1))))
          .child(ui::div()
                     .flex_1()
                     .flex_basis(ui::px(0))
                     .min_w_0()
                     .truncate()
                     .text_color(current ? c.text : c.muted_text)
                     .child(ui::text(chapter.title))),
      root, cx, c, {id, chapter.title, 400, a11y_role::kRow}, jump);
}

}  // namespace

ui::AnyElement render_chapter_list(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  const auto current = chapter_at_top(root);
  const std::vector<std::string> ids = chapter_row_ids(root);
  const auto marked = marked_row(root, ids, root.view.chapter_mark);
  std::vector<ui::AnyElement> rows;
  const float count = static_cast<float>(ids.size());
  for (std::size_t n = 0; n < ids.size(); ++n)
    rows.push_back(chapter_row(root, n, current == n, marked == n, c, cx));
  auto outside = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    // The press gives the keyboard to what it lands on.
    r.view.chapter_list_open = false;
    r.view.chapter_mark.reset();
    cx.notify();
  };
  auto step = [](int by) {
    return [by](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
      move_mark(r, chapter_row_ids(r), r.view.chapter_mark, by);
      cx.notify();
    };
  };
  auto open = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    const auto at = marked_row(r, chapter_row_ids(r), r.view.chapter_mark);
    if (at) run_root_command(r, command::JumpToChapter{*at}, window, cx);
  };
  ui::Div frame =
      ui::div()
          .id("chapters")
          .key_context(kMarkedListContext)
          .on_action<marked_list::MarkUp>(cx.listener(step(-1)))
          .on_action<marked_list::MarkDown>(cx.listener(step(1)))
          .on_action<marked_list::OpenMarked>(cx.listener(open))
          .occlude()
          .flex_none()
          .w(ui::px(320))
          .flex()
          .flex_col()
          .p(ui::px(6 - kRingRoom))
          .rounded(ui::px(12))
          .border_1()
          .border_color(c.border)
          .bg(c.surface_raised)
          .on_mouse_down_out(cx.listener(outside))
          .child(ui::div()
                     .flex_none()
                     .px(ui::px(kRingRoom))
                     .pt(ui::px(kRingRoom))
                     .child(popover_heading("Chapters", c)))
          // The frame is at most 420 high: its rows scroll below the label. A
          // scrolling list takes no height of its own, so it is given its rows', and
          // room around them for the keyboard's ring, which its clip would cut.
          .child(ui::div()
                     .id("chapter-rows")
                     .flex_none()
                     .flex()
                     .flex_col()
                     .p(ui::px(kRingRoom))
                     .h(ui::px(std::min(kRowsMaxHeight, kChapterRowHeight * count) + 2 * kRingRoom))
                     .overflow_y_scroll()
                     .children(std::move(rows)));
  // Its top right corner 32 below the top of the 30 px toggle, at the toggle's right edge.
  return ui::div().absolute().top(ui::px(0)).left(ui::px(0)).child(
      ui::deferred(
          ui::anchored()
              .anchor(ui::Corner::TopRight)
              .offset(ui::Point{ui::px(30), ui::px(32)})
              .child(holding_keyboard(std::move(frame), root, root.view.chapter_list_focus)))
          .priority(1));
}

}  // namespace app

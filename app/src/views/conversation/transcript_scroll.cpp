/*
 * Moves the transcript's list in answer to four key actions. Each action gets a listener on the
 * frame, and all of them end in one function that either hands the action on or scrolls and asks
 * for a new frame. The list's scroll state and the follow_tail flag are shared with the transcript
 * frame, which reads the flag when it next draws.
 */
#include "app/src/views/conversation/transcript_scroll.h"

#include "app/src/core/actions.h"
#include "app/src/core/media_view_state.h"
#include "app/src/core/root.h"
#include "app/src/views/suggest/start_screen.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

// A page keeps two lines of the one before in view, so the eye finds its place.
constexpr float kPageOverlapLines = 2;

bool transcript_in_view(const Root& root) {
  return !start_screen_shown(root) && !root.view.session_search && !root.view.media->lightbox &&
         !root.model.overlays.any();
}

template <class A>
ui::Div on(ui::Div frame, ui::Context<Root>& cx, TranscriptMove move) {
  return std::move(frame).on_action<A>(
      cx.listener([move](Root& r, const A&, ui::Window& w, ui::Context<Root>& c) {
        move_transcript(r, move, w, c);
      }));
}

}  // namespace

void move_transcript(Root& root, TranscriptMove move, ui::Window& window, ui::Context<Root>& cx) {
  // Leaves before anything is changed, so the scroll place and follow_tail stay as they were.
  if (!transcript_in_view(root)) return cx.propagate();
  RootViewState& view = root.view;
  ui::ListState& list = view.transcript_list.state;
  const float line = window.line_height().f();
  // With a 600 px viewport and 20 px lines a page is 560 px; with a 30 px viewport the difference
  // is -10, and the floor of one line keeps the move from turning around.
  const float page = std::max(list.viewport_height().f() - kPageOverlapLines * line, line);
  switch (move) {
    // As the wheel does: the transcript decides at its next frame whether it still follows the
    // newest output.
    case TranscriptMove::PageUp: list.reveal_by(ui::px(-page), window); break;
    case TranscriptMove::PageDown: list.reveal_by(ui::px(page), window); break;
    case TranscriptMove::Start:
      // Left set, this would make the next frame scroll straight back to the end.
      view.follow_tail = false;
      list.scroll_to({0, ui::px(0)});
      break;
    case TranscriptMove::End:
      view.follow_tail = true;
      // The index one past the last item stands for the end, as in the transcript frame.
      list.scroll_to({list.item_count(), ui::px(0)});
      break;
  }
  cx.notify();
}

ui::Div transcript_key_listeners(ui::Div frame, ui::Context<Root>& cx) {
  frame = on<transcript::PageUp>(std::move(frame), cx, TranscriptMove::PageUp);
  frame = on<transcript::PageDown>(std::move(frame), cx, TranscriptMove::PageDown);
  frame = on<transcript::ScrollToStart>(std::move(frame), cx, TranscriptMove::Start);
  return on<transcript::ScrollToEnd>(std::move(frame), cx, TranscriptMove::End);
}

}  // namespace app

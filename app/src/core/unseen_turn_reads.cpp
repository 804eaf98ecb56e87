/*
 * Keeps one timer at a time in the root, whose firing reads the active transcript and waiting
 * requests while a turn moves unseen. Calls after it has finished set the next.
 */
#include "app/src/core/unseen_turn_reads.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/root.h"
#include "app/src/core/session_requests.h"
#include "app/src/model/unseen_turns.h"
#include "ui/src/ui.h"

namespace app {

namespace {

bool turn_moves_unseen(const Root& root) {
  return root.events_late && root.blocking && active_turn_moves_unseen(root.model);
}

void read_unseen_turn(Root& root) {
  // Checked again because things may have changed while the timer ran.
  if (!turn_moves_unseen(root)) return;
  if (!root.transcript_load.session_id) load_active_transcript(root);
  // A turn may wait on a question or a permission, which no event shows either.
  if (!root.view.cards->pending_load_running) load_pending_requests(root);
}

}  // namespace

void keep_unseen_turn_read(Root& root, ui::Context<Root>& cx) {
  if (!turn_moves_unseen(root)) {
    root.unseen_read.reset();
    return;
  }
  // A running timer is kept, so frequent messages cannot keep postponing the read.
  if (root.unseen_read && !root.unseen_read->finished()) return;
  root.unseen_read =
      cx.timer(kUnseenTurnPace, [](Root& r, ui::Context<Root>&) { read_unseen_turn(r); });
}

}  // namespace app

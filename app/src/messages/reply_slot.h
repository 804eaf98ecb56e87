#pragma once
// Where a waiting caller gets its one answer ({"ok": true} or {"ok": false, "error": …}); a slot
// dropped unanswered reads as closed on the waiting side.
#include "json/src/value.h"
#include "ui/src/channel.h"

#include <optional>
#include <utility>

namespace app {

using ReplySlot = ui::Sender<json::Value>;

// A slot nobody waits on, for work the window starts itself.
inline ReplySlot unread_reply() { return ui::channel<json::Value>().first; }

// The waiting caller's slot, taken out (the optional is left empty), or one nobody waits on.
inline ReplySlot take_reply(std::optional<ReplySlot>& slot) {
  if (!slot) return unread_reply();
  return *std::exchange(slot, std::nullopt);
}

}  // namespace app

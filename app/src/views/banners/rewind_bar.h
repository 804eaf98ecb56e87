#pragma once
// The rewind bar: how many messages the last rewind of the active session took away, with Undo,
// and a note when the rewound messages ran shell commands that no undo can take back.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <cstdint>
#include <string>

namespace ui {
template <class T>
class Context;
}

namespace app {

struct Root;

// "Rewound 1 message" / "Rewound {n} messages".
std::string rewind_summary(std::uint64_t messages);
// What an undo leaves as it was; empty for no commands.
std::string rewind_note(std::uint64_t commands);

ui::AnyElement render_rewind_bar(Root& root, ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app

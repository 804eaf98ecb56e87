#pragma once
// While the engine serves the window without its events, no event shows a turn's answer: the
// active session is read again at a steady pace while its turn moves, until a read shows the
// answer finished or the events are heard again.
#include <chrono>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The least time from one read of a turn that moves unseen to the next.
inline constexpr std::chrono::seconds kUnseenTurnPace{1};

// After each message and each command: while the active session's turn moves unseen, its next
// read (with the requests it may wait on) is kUnseenTurnPace away on the window's clock; a read
// still under way then is not doubled, and its answer sets the next.
void keep_unseen_turn_read(Root& root, ui::Context<Root>& cx);

}  // namespace app

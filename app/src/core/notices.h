#pragma once
// Transient notices: one short line the window shows for 2.5 s and then hides by itself; a
// failure of what the person just did stays long enough to read what failed and why. A new
// notice replaces the old one at once and gets its full time; the old one's timer is cancelled.
#include <chrono>
#include <string>

namespace ui {
template <class T>
class Context;
}

namespace app {

struct Root;

inline constexpr std::chrono::milliseconds kNoticeTime{2500};
inline constexpr std::chrono::milliseconds kFailureNoticeTime{8000};

void show_notice(Root& root, std::string text, ui::Context<Root>& cx);
// The same for a failure: the toast marks it as one. One the person caused (a press, a paste)
// is shown for kFailureNoticeTime.
void show_error_notice(Root& root, std::string text, ui::Context<Root>& cx,
                       std::chrono::milliseconds shown_for = kNoticeTime);

}  // namespace app

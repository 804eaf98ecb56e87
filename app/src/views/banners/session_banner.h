#pragma once
// The session banner: the active session's error, or its automatic retry with a countdown, and a
// Retry button; and the rewind bar that offers to undo a rewind.
#include "app/src/model/model_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <optional>
#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// "retrying in {n}s" (seconds rounded up) or "retrying now"; none unless the banner retries
// with a known time. `now_ms` is the wall clock in milliseconds since 1970.
std::optional<std::string> retry_countdown(const BannerState& banner, double now_ms);

ui::AnyElement render_session_banner(Root& root, ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app

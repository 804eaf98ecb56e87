#include "app/src/core/notices.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

#include <memory>

namespace app {

namespace {

void show_for(Root& root, std::string text, ui::Context<Root>& cx,
              std::chrono::milliseconds shown_for) {
  // A refusal shown as a failure where it is made, and again by the door that ran the command,
  // stays a failure.
  const bool same_failure =
      root.view.notice_is_error && root.view.notice && **root.view.notice == text;
  root.view.notice = std::make_shared<const std::string>(std::move(text));
  root.view.notice_is_error = same_failure;
  // Dropping the older timer cancels it, so it can never hide this notice.
  root.view.notice_timer = cx.timer(shown_for, [](Root& r, ui::Context<Root>& c) {
    r.view.notice.reset();
    c.notify();
  });
  cx.notify();
}

}  // namespace

void show_notice(Root& root, std::string text, ui::Context<Root>& cx) {
  show_for(root, std::move(text), cx, kNoticeTime);
}

void show_error_notice(Root& root, std::string text, ui::Context<Root>& cx,
                       std::chrono::milliseconds shown_for) {
  show_for(root, std::move(text), cx, shown_for);
  root.view.notice_is_error = true;
}

}  // namespace app

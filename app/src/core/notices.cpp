#include "app/src/core/notices.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

#include <memory>

namespace app {

void show_notice(Root& root, std::string text, ui::Context<Root>& cx) {
  // A refusal shown as a failure where it is made, and again by the door that ran the command,
  // stays a failure.
  const bool same_failure =
      root.view.notice_is_error && root.view.notice && **root.view.notice == text;
  root.view.notice = std::make_shared<const std::string>(std::move(text));
  root.view.notice_is_error = same_failure;
  // Dropping the older timer cancels it, so it can never hide this notice.
  root.view.notice_timer = cx.timer(kNoticeTime, [](Root& r, ui::Context<Root>& c) {
    r.view.notice.reset();
    c.notify();
  });
  cx.notify();
}

void show_error_notice(Root& root, std::string text, ui::Context<Root>& cx) {
  show_notice(root, std::move(text), cx);
  root.view.notice_is_error = true;
}

}  // namespace app

#include "app/src/core/notices.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

#include <memory>

namespace app {

void show_notice(Root& root, std::string text, ui::Context<Root>& cx) {
  root.view.notice = std::make_shared<const std::string>(std::move(text));
  // Dropping the older timer cancels it, so it can never hide this notice.
  root.view.notice_timer = cx.timer(kNoticeTime, [](Root& r, ui::Context<Root>& c) {
    r.view.notice.reset();
    c.notify();
  });
  cx.notify();
}

}  // namespace app

#include "app/src/views/composer/composer_paste.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/media/pasted_picture.h"
#include "app/src/widgets/text_field/text_field.h"
#include "platform/src/private_folder.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"

#include <atomic>

namespace app {

bool attach_pasted_image(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  if (!root.view.composer.field || !text_field_focused(*root.view.composer.field, window))
    return false;
  auto item = cx.app().read_clipboard();
  if (!item || !item->image) return false;
  const auto format = clipboard_picture_format(item->image->format);
  if (!format) return false;
  static std::atomic<std::uint64_t> next{0};
  const std::uint64_t number = next.fetch_add(1);
  auto folder = platform::private_run_folder();
  if (!folder) {
    show_notice(root, "cannot save the pasted picture: " + folder.error(), cx);
    return true;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(item->image->bytes.data()),
                               item->image->bytes.size());
  auto saved = save_pasted_picture(*format, bytes, *folder / "quelvarine-pasted", number);
  if (!saved) {
    show_notice(root, saved.error(), cx);
  } else {
    run_root_command(root, command::AttachFile{platform::utf8_lossy(saved->string())}, window, cx);
  }
  refresh_state(root);
  return true;
}

}  // namespace app

#include "app/src/views/composer/composer_paste.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/media/attachments.h"
#include "app/src/media/pasted_picture.h"
#include "app/src/views/composer/composer_field.h"
#include "app/src/widgets/text_field/text_field.h"
#include "platform/src/private_folder.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"

#include <atomic>

namespace app {

namespace {

// The files a file manager copied: its URI list, else a text made only of file URLs; none when
// the clipboard holds no such list.
std::optional<std::vector<std::string>> copied_files(const ui::ClipboardItem& item) {
  if (item.uri_list)
    if (auto paths = pasted_file_paths(*item.uri_list)) return paths;
  if (item.text) return pasted_file_paths(*item.text);
  return std::nullopt;
}

void paste_item(Root& root, const std::optional<ui::ClipboardItem>& item, ui::Window& window,
                ui::Context<Root>& cx) {
  // The answer comes after the key's own frame: the window draws what it left.
  if (item && attach_pasted_image(root, *item, window, cx)) return cx.notify();
  if (root.view.composer.field) paste_into_text_field(*root.view.composer.field, cx.app(), item);
}

void attach_picture(Root& root, FileKind format, const ui::ClipboardImage& image,
                    ui::Window& window, ui::Context<Root>& cx) {
  static std::atomic<std::uint64_t> next{0};
  const std::uint64_t number = next.fetch_add(1);
  auto folder = platform::private_run_folder();
  if (!folder) return show_notice(root, "cannot save the pasted picture: " + folder.error(), cx);
  const std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data()),
                               image.bytes.size());
  auto saved = save_pasted_picture(format, bytes, *folder / "quelvarine-pasted", number);
  if (!saved) return show_notice(root, saved.error(), cx);
  run_root_command(root, command::AttachFile{platform::utf8_lossy(saved->string())}, window, cx);
}

}  // namespace

bool paste_into_composer(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  if (!root.view.composer.field) return false;
  focus_text_field(*root.view.composer.field, window);
  cx.app()
      .receive(cx.app().read_clipboard(),
               [weak = cx.weak_entity(), id = window.id()](std::optional<ui::ClipboardItem> item,
                                                           ui::App& app) {
                 if (ui::Window* w = app.window(id))
                   (void)weak.update(
                       app, [&](Root& r, ui::Context<Root>& c) { paste_item(r, item, *w, c); });
                 return false;
               })
      .detach();
  return true;
}

bool attach_pasted_image(Root& root, const ui::ClipboardItem& item, ui::Window& window,
                         ui::Context<Root>& cx) {
  // Copied files are attached as themselves, never as the picture an owner may offer beside them
  // (often the file's icon); a list whose every file was dropped attaches nothing.
  if (const auto files = copied_files(item)) {
    attach_paths(root, std::vector<std::filesystem::path>(files->begin(), files->end()), window,
                 cx);
    refresh_state(root);
    return true;
  }
  if (!item.image || !clipboard_picture_format(item.image->format)) return false;
  // An owner may answer for a picture with bytes that are none: they are told by what they hold.
  const std::string_view bytes(reinterpret_cast<const char*>(item.image->bytes.data()),
                               item.image->bytes.size());
  const FileKind format = picture_kind_from_signature(bytes);
  if (format == FileKind::None) {
    if (item.text && !item.text->empty()) return false;
    show_notice(root, "cannot read the pasted picture: the clipboard holds no picture", cx);
    return true;
  }
  attach_picture(root, format, *item.image, window, cx);
  refresh_state(root);
  return true;
}

}  // namespace app

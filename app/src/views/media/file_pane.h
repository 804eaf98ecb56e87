#pragma once
// The file pane: one file beside the transcript, as highlighted source with line numbers, a
// markdown preview, or its pictures (a PDF's pages), under a tab and a bar with its path. It is
// a view of its own: it draws what the window hands it of the model's open file and the file's
// loaded text or pictures, opens the file in its own app itself, and tells the window the rest of
// what the person did (the pane closed, the preview or source chosen, the path copied, a page
// opened in the lightbox, the file's app failing to open it) through its events.
#include "app/src/core/media_view_state.h"
#include "app/src/model/media_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"
#include "ui/src/scroll.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct PictureCache;

// What the person did in the pane.
// The tab's close or the pane's close.
struct FilePaneClosed {};
// A markdown file's "Preview" (true) or "Source" (false).
struct FilePreviewChosen {
  bool preview = false;
};
struct FilePathCopied {
  std::string resolved;
};
// A picture or page pressed: the lightbox shows it.
struct FilePageOpened {
  quelvarine::PictureHandle picture;
  std::string caption;
  std::optional<PixelSize> size;
};
// "Open in its app" failed: the sentence that says why.
struct FileOpenFailed {
  std::string notice;
};
using FilePaneEvent =
    std::variant<FilePaneClosed, FilePreviewChosen, FilePathCopied, FilePageOpened, FileOpenFailed>;

// What the pane draws of the open file: its stored path, resolved and as shown, the line to
// show, what its loads brought, whether a markdown file shows its preview, and the preview's
// parsed blocks when it does.
struct FileShown {
  bool open = false;
  std::string path;
  std::string resolved;
  std::string shown_path;
  std::uint32_t line = 0;
  FileMediaState media = file_media::NotMedia{};
  FileTextState text = file_text::NotLoaded{};
  bool preview = false;
  std::shared_ptr<const MarkdownBlocks> preview_blocks;
  ui::ScrollHandle source_scroll;
};

struct FilePane {
  using Event = FilePaneEvent;

  // The window's decoded pictures, shared with the transcript.
  std::shared_ptr<PictureCache> pictures;
  FileShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<FilePane>& cx);
};

// The tab's title: the stored path after its last "/", or "No file open" when none is open.
std::string file_tab_title(std::string_view path);
// The line-number gutter: 7.5 px a digit of the line count, plus 28.
float file_gutter_width(std::size_t line_count);
// A page is 428 wide; its height follows its pixel size, else 3:4.
float file_page_height(const std::optional<PixelSize>& size);

}  // namespace app

/*
 * Connects the pane to the root in both directions. On each draw the pane is fetched or made,
 * given a fresh FileShown built from the model's open file and the media view state, and returned
 * as an element. What the person does comes back as an event, which OnFilePaneEvent applies to the
 * root; the next draw carries the result into the pane.
 */
#include "app/src/views/media/file_pane_commands.h"

#include "app/src/core/composer_commands.h"
#include "app/src/core/media_view_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/markdown/markdown_block.h"
#include "app/src/media/file_kinds.h"
#include "app/src/views/media/file_pane.h"
#include "app/src/views/media/lightbox.h"
#include "app/src/views/media/media_feature.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// What the person did in the pane, run on the root as the pane's own listeners ran it.
struct OnFilePaneEvent : RootEventVisit {
  void operator()(const FilePaneClosed&) const {
    run_root_command(root, command::ShowSidePane{"none"}, window, cx);
  }
  void operator()(const FilePreviewChosen& e) const {
    // Sets the root's own state and not the pane's copy, which the next snapshot overwrites.
    root.view.media->file.preview = e.preview;
    cx.notify();
  }
  void operator()(const FilePathCopied& e) const {
    // A path's bytes need not be valid UTF-8, so they are converted before they become clipboard
    // text.
    copy_to_clipboard(root, platform::utf8_lossy(e.resolved), window);
    show_notice(root, "Copied the path", cx);
    cx.notify();
  }
  void operator()(const FilePageOpened& e) const {
    open_lightbox(root, e.picture, e.caption, e.size);
    cx.notify();
  }
  void operator()(const FileOpenFailed& e) const {
    show_error_notice(root, e.notice, cx, kFailureNoticeTime);
    cx.notify();
  }
};

// The pane is kept in `root.view.file_pane` and shares the root's picture cache.
const ui::Entity<FilePane>& file_pane(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  return own_view(
      root.view.file_pane, [&] { return FilePane{.pictures = root.view.pictures}; },
      [](Root& r, const FilePaneEvent& e, ui::Window& w, ui::Context<Root>& c) {
        std::visit(OnFilePaneEvent{r, w, c}, e);
      },
      window, cx);
}

// A markdown file's preview is parsed once for each text it shows.
std::shared_ptr<const MarkdownBlocks> preview_blocks(FilePaneView& view,
                                                     const FilePaneState& file) {
  if (!view.markdown.blocks || view.markdown.path != file.path ||
      view.markdown.length != file.text.size())
    view.markdown = {file.path, file.text.size(),
                     std::make_shared<const MarkdownBlocks>(parse_markdown(file.text))};
  // Snapshots share these blocks, so one still being drawn keeps its own alive when a later parse
  // replaces them here.
  return view.markdown.blocks;
}

// Gathers a snapshot by value. With no open file it still carries the view's states, but `open`
// stays false and the paths stay empty.
FileShown file_shown(Root& root) {
  FilePaneView& view = root.view.media->file;
  FileShown shown{.media = view.media,
                  .text = view.text,
                  .preview = view.preview,
                  .source_scroll = view.source_scroll};
  if (!root.model.file) return shown;
  const FilePaneState& file = *root.model.file;
  shown.open = true;
  shown.path = file.path;
  shown.resolved = resolved_file_path(root.model, file.path);
  shown.shown_path = shown_file_path(shown.resolved);
  shown.line = file.line;
  const bool markdown =
      image_kind_from_extension(file.path) == FileKind::None && is_markdown_path(file.path);
  // Parsing waits until the preview can really be drawn: a markdown path, the preview chosen, no
  // media state and the text loaded. Otherwise the blocks stay null and the pane draws something
  // else.
  if (markdown && view.preview && std::holds_alternative<file_media::NotMedia>(view.media) &&
      std::holds_alternative<file_text::Lines>(view.text))
    shown.preview_blocks = preview_blocks(view, file);
  return shown;
}

}  // namespace

ui::AnyElement render_file_pane_body(Root& root, const ViewColors&, ui::Window& window,
                                     ui::Context<Root>& cx) {
  const ui::Entity<FilePane>& pane = file_pane(root, window, cx);
  // The snapshot must be in place before the pane draws, so it is renewed on every call.
  pane.update(cx.app(), [&](FilePane& p, ui::Context<FilePane>&) { p.shown = file_shown(root); });
  return ui::AnyElement(pane);
}

}  // namespace app

/*
 * Builds the pane's element tree from the snapshot in `shown`, which the window replaces before
 * drawing. render works out from the stored path whether the file is media or markdown, builds the
 * tab and path bar, then picks one content view from the loaded media and text states. The
 * listeners change nothing in the pane: they emit a FilePaneEvent, and the effect comes back in a
 * later snapshot. Opening the file in its own app is the exception, since the pane starts that
 * itself and emits an event only on failure.
 */
#include "app/src/views/media/file_pane.h"

#include "app/src/core/picture_cache.h"
#include "app/src/markdown/markdown_block.h"
#include "app/src/media/attachments.h"
#include "app/src/media/file_kinds.h"
#include "app/src/model/output_text.h"
#include "app/src/settings/theme.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/markdown/markdown_render.h"
#include "app/src/views/media/media_feature.h"
#include "app/src/widgets/selectable_text/selectable_text.h"
#include "ui/src/picture_elements.h"
#include "ui/src/ui.h"
#include "ui/src/uniform_list.h"

#include <fmt/format.h>

namespace app {

namespace {

// Turns a line's highlight spans into runs that follow each other without gaps from byte 0 to the
// end of the text. A 10-byte line with one span at 4 to 6 gives runs of 4, 2 and 4 bytes, the
// outer two in the plain text colour.
std::vector<ui::TextRun> line_runs(const HighlightedLine& line, const ViewColors& c) {
  std::vector<ui::TextRun> runs;
  std::size_t at = 0;
  // Adds one run from `at` up to `to` and moves `at` there. When nothing lies between them it adds
  // no run, so touching spans leave no zero-length run.
  auto plain = [&](std::size_t to, ui::Rgba colour) {
    if (to <= at) return;
    ui::TextRun run;
    run.length = to - at;
    run.font_size = ui::px(0);
    run.color = colour;
    runs.push_back(run);
    at = to;
  };
  for (const HighlightSpan& s : line.spans) {
    // A span that starts before `at` overlaps the one before it or is out of order, and one that
    // ends past the text would give a run longer than the line. Either is dropped, and its
    // uncovered bytes get the plain colour from the next call. With spans 0 to 5 and 3 to 8, the
    // second goes and bytes from 5 on are plain.
    if (s.start < at || s.end > line.text.size()) continue;
    plain(s.start, c.text);
    plain(s.end, token_colour(s.kind, c));
  }
  // Covers what follows the last span, or the whole line when it has no spans.
  plain(line.text.size(), c.text);
  return runs;
}

// The caller adds the click listener to the button this returns.
ui::Div pane_button(std::string id, Icon which, float size, std::string tip, const ViewColors& c) {
  return with_tooltip(
      icon_button(
          std::move(id),
          {.hover = c.hover_overlay, .icon = which, .icon_size = size, .tint = c.muted_text}),
      std::move(tip), c);
}

// Stands in for the content when there is nothing to draw yet or a load failed. Compact text sits
// at the top left with 16 of padding, as the media states use it; otherwise it is centred with 24,
// as the text states use it.
ui::AnyElement pane_message(ui::Rgba colour, std::string text, const ViewColors& c, bool compact) {
  return ui::div()
      .id("file-message")
      .flex()
      .flex_1()
      .when(!compact, [](ui::Div d) { return std::move(d).items_center().justify_center(); })
      .p(ui::px(compact ? 16 : 24))
      .text_size(c.text_size(13))
      .text_color(colour)
      .child(ui::text(std::move(text)));
}

// One half of the Preview and Source switch. It holds no state: the caller says which half is
// selected and adds the listener, so the two calls must be given opposite values of `selected`.
ui::Div view_mode_toggle(std::string id, Icon which, bool selected, std::string label,
                         const ViewColors& c) {
  return with_tooltip(icon_button(std::move(id), {.size = 24,
                                                  .radius = 6,
                                                  .icon = which,
                                                  .icon_size = 14,
                                                  .tint = selected ? c.text : c.muted_text})
                          .when(selected,
                                [&](ui::Div d) {
                                  return std::move(d)
                                      .bg(c.surface_raised)
                                      .shadow(ui::BoxShadow{.color = ui::Rgba{0, 0, 0, 0.08f},
                                                            .offset = {ui::px(0), ui::px(1)},
                                                            .blur = ui::px(2)});
                                }),
                      std::move(label), c);
}

// Draws the source as a list that asks for rows by range, so only the requested lines become
// elements. The list is uniform, which is why each row has the same fixed height and does not
// wrap; a row that could grow would put the later ones out of place.
ui::AnyElement source_view(const FileShown& file,
                           const std::shared_ptr<const std::vector<HighlightedLine>>& lines,
                           const ViewColors& c, const Theme& theme) {
  // Null `lines` counts as an empty file with no rows.
  const std::size_t count = lines ? lines->size() : 0;
  const float gutter = file_gutter_width(count);
  // Counts from 1, so 0 matches no row and marks none.
  const std::uint32_t line_to_show = file.line;
  const std::string mono(theme.mono_font);
  // The list calls this after source_view has returned, so it captures copies and not references.
  // Its copy of the shared pointer keeps the lines alive even if the file's text state is replaced
  // meanwhile.
  auto render = [lines, gutter, line_to_show, c](std::size_t begin, std::size_t end, ui::Window&,
                                                 ui::App&) {
    std::vector<ui::AnyElement> rows;
    for (std::size_t i = begin; i < end && i < lines->size(); ++i) {
      const HighlightedLine& line = (*lines)[i];
      const bool shown = line_to_show == i + 1;
      // An empty line is drawn as one space. It gets no runs, because line_runs measures
      // `line.text` and so would not cover that space.
      std::string text = line.text.empty() ? std::string(" ") : line.text;
      auto runs = line.text.empty() ? std::vector<ui::TextRun>{} : line_runs(line, c);
      // The number is placed over the row's left padding, right-aligned in a box 14 narrower than
      // the gutter, which keeps 14 clear before the text. With a gutter of 43 the number ends at
      // 29 and the text starts at 43.
      rows.push_back(ui::div()
                         .relative()
                         .h(ui::px(20))
                         .pl(ui::px(gutter))
                         .pr(ui::px(14))
                         .whitespace_nowrap()
                         .when(shown, [&](ui::Div d) { return std::move(d).bg(c.hover_overlay); })
                         .child(ui::div()
                                    .absolute()
                                    .top(ui::px(0))
                                    .left(ui::px(0))
                                    .w(ui::px(gutter - 14))
                                    .flex()
                                    .justify_end()
                                    .text_color(shown ? c.text : c.faint_text)
                                    .child(ui::text(std::to_string(i + 1))))
                         .child(selectable_text_from_str(
                             fmt::format("file-line-{}", i), "file", std::move(text),
                             runs.empty() ? TextRuns{} : TextRuns{std::move(runs)}, c.selection)));
    }
    return rows;
  };
  return ui::uniform_list(count, render)
      .track_scroll(file.source_scroll)
      .flex_1()
      .min_h(ui::px(0))
      .py(ui::px(8))
      .font_family(mono)
      .text_size(c.text_size(12.5f))
      .text_color(c.text);
}

// Builds every block on each draw inside a scrolling box, unlike source_view, which makes only the
// rows asked for. The handlers are an empty set shared by all previews.
ui::AnyElement markdown_preview(const MarkdownBlocks& blocks, ui::Context<FilePane>& cx,
                                const ViewColors& c, const Theme& theme) {
  static const MarkdownHandlers kHandlers{};
  MarkdownContext mcx{cx.app(), "file-preview", theme, c, kHandlers, {}, "file-preview"};
  mcx.text_color = c.text;
  return ui::div()
      .id("file-preview")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .overflow_y_scroll()
      .py(ui::px(16))
      .px(ui::px(22))
      .text_size(c.text_size(14.5f))
      .child(render_markdown_block_range(mcx, blocks, 0, blocks.size()));
}

// Stacks the pages in a scrolling column, each in a box 428 wide whose height comes from the
// page's pixel size and not from the decoded picture. The column therefore keeps its layout while
// pictures are still arriving.
ui::AnyElement media_view(PictureCache& pictures, const std::vector<MediaPage>& pages,
                          const std::string& title, ui::Context<FilePane>& cx,
                          const ViewColors& c) {
  std::vector<ui::AnyElement> items;
  const std::size_t total = pages.size();
  for (std::size_t i = 0; i < total; ++i) {
    const MediaPage& page = pages[i];
    // The caption the lightbox gets: the title alone for a single picture, or for example
    // "report.pdf · page 2 of 5".
    const std::string caption =
        total == 1 ? title : fmt::format("{} · page {} of {}", title, i + 1, total);
    // May hold no picture yet; the box below is then drawn as an empty white page, which can still
    // be pressed.
    const auto image = cached_picture(pictures, page.picture, PictureSizeClass::Large);
    // The listener owns copies of the handle, caption and size, since `pages` belongs to the
    // snapshot and may be replaced before the click.
    auto open = [opened = FilePageOpened{page.picture, caption, page.pixel_size}](
                    FilePane&, const ui::ClickEvent&, ui::Window&, ui::Context<FilePane>& x) {
      x.emit(FilePaneEvent{opened});
    };
    items.push_back(ui::div()
                        .flex()
                        .flex_col()
                        .flex_none()
                        .gap(ui::px(4))
                        .child(ui::div()
                                   .id(fmt::format("file-page-{}", i))
                                   .flex_none()
                                   .w(ui::px(428))
                                   .h(ui::px(file_page_height(page.pixel_size)))
                                   .rounded(ui::px(6))
                                   .border_1()
                                   .border_color(c.border)
                                   .bg(ui::Rgba{1, 1, 1, 1})
                                   .overflow_hidden()
                                   .cursor_pointer()
                                   .on_click(cx.listener(open))
                                   .when_some(image,
                                              [](ui::Div d, const DecodedPicture& p) {
                                                return std::move(d).child(
                                                    ui::img(p.image).size_full());
                                              }))
                        .when(total > 1, [&](ui::Div d) {
                          return std::move(d).child(
                              ui::div()
                                  .text_size(c.text_size(11.5f))
                                  .text_color(c.faint_text)
                                  .child(ui::text(fmt::format("Page {} of {}", i + 1, total))));
                        }));
  }
  return ui::div()
      .id("file-media")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .overflow_y_scroll()
      .p(ui::px(16))
      .gap(ui::px(14))
      .children(std::move(items));
}

}  // namespace

// "/home/docs/notes.md" gives "notes.md", and a path without a slash is used whole. The fallback
// depends on the name being empty, not on whether a file is open.
std::string file_tab_title(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string title =
      shown_file_name(slash == std::string::npos ? path : path.substr(slash + 1));
  return title.empty() ? "No file open" : title;
}

// Counts the digits of the largest line number by dividing by ten. 1234 lines have 4 digits and
// give 4 * 7.5 + 28 = 58; an empty file is counted as one line and gives 35.5.
float file_gutter_width(std::size_t line_count) {
  std::size_t digits = 1;
  for (std::size_t n = std::max<std::size_t>(line_count, 1); n >= 10; n /= 10) ++digits;
  return float(digits) * 7.5f + 28;
}

// An unknown size gives 321. A page of 1000 by 2000 pixels gives 428 * 2000 / 1000 = 856. A width
// of 0 is taken as 1, so the division is always defined.
float file_page_height(const std::optional<PixelSize>& size) {
  if (!size) return 428.0f * 3 / 4;
  return 428.0f * float(size->height) / float(std::max<std::uint32_t>(size->width, 1));
}

// Draws from `shown` and leaves it unchanged. `pictures` must be set by the time the media state
// holds pages, because it is dereferenced there without a check.
ui::AnyElement FilePane::render(ui::Window& window, ui::Context<FilePane>& cx) {
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  // There may be no theme installed, in which case a light one made from default settings is used.
  // The source view and the preview need the whole theme, not just the colours in `c`.
  const Theme* installed = cx.app().try_global<Theme>();
  const Theme theme = installed ? *installed : make_theme(AppSettings{}, Appearance::Light);
  const FileShown& file = shown;
  const bool open = file.open;
  const std::string& stored = file.path;
  const std::string& resolved = file.resolved;
  const std::string title = file_tab_title(stored);
  // The kind comes from the stored path's extension, and media wins over markdown. Both are false
  // with no file open. They steer the icon, the line suffix and the switch, while the content
  // below follows the loaded states; file_shown makes the same test before it parses a preview.
  const bool media = open && image_kind_from_extension(stored) != FileKind::None;
  const bool markdown = open && !media && is_markdown_path(stored);
  const Icon kind_icon = media ? Icon::Images : markdown ? Icon::FileText : Icon::FileCode;
  const std::uint32_t line = file.line;

  // Shared by the tab's close button and the pane's, so both emit the same event.
  auto hide = [](FilePane&, const ui::ClickEvent&, ui::Window&, ui::Context<FilePane>& x) {
    x.emit(FilePaneEvent{FilePaneClosed{}});
  };
  // Makes a listener for a fixed choice. Pressing the half that is already selected just emits the
  // same value again.
  auto set_preview = [](bool on) {
    return [on](FilePane&, const ui::ClickEvent&, ui::Window&, ui::Context<FilePane>& x) {
      x.emit(FilePaneEvent{FilePreviewChosen{on}});
    };
  };
  // `resolved` is a reference into `shown`, so the capture copies the string; the listener stays
  // valid after the next snapshot overwrites it.
  auto copy_path = [resolved](FilePane&, const ui::ClickEvent&, ui::Window&,
                              ui::Context<FilePane>& x) {
    x.emit(FilePaneEvent{FilePathCopied{resolved}});
  };
  // The desktop answers later; a failure to open says why, naming the file.
  auto open_in_app = [resolved, title](FilePane&, const ui::ClickEvent&, ui::Window&,
                                       ui::Context<FilePane>& x) {
    auto failed = [title](std::string_view why) {
      return FilePaneEvent{FileOpenFailed{fmt::format("Could not open {}: {}", title, why)}};
    };
    // No URL means there is nothing to hand to the desktop, so the failure is emitted at once and
    // no request is made.
    const auto url = file_url_for_path(resolved);
    if (!url) return x.emit(failed("its path is not absolute"));
    // The answer may come after the pane is gone. The callback holds a weak handle, so waiting
    // does not keep the pane alive, and the result of the update is ignored.
    x.app()
        .receive(x.app().open_url(*url),
                 [pane = x.weak_entity(), failed](ui::OpenUrlAnswer answer, ui::App& app) {
                   // An answer that holds a value holds the reason for a failure; an empty one
                   // means there is nothing to report.
                   if (answer)
                     (void)pane.update(app, [&](FilePane&, ui::Context<FilePane>& c) {
                       c.emit(failed(*answer));
                     });
                   return false;
                 })
        .detach();
  };

  ui::Div tab =
      ui::div()
          .id("file-tab")
          .flex()
          .flex_row()
          .flex_none()
          .items_center()
          .max_w(ui::px(320))
          .h(ui::px(28))
          .rounded(ui::px(7))
          .pl(ui::px(10))
          .pr(ui::px(6))
          .gap(ui::px(7))
          .bg(c.hover_overlay)
          .text_size(c.text_size(13))
          .child(icon(kind_icon, 14, c.muted_text))
          .child(ui::div().id("file-tab-title").min_w_0().truncate().child(ui::text(title)))
          .when(line > 1 && !media && !file.preview,
                [&](ui::Div d) {
                  return std::move(d).child(ui::div()
                                                .id("file-tab-line")
                                                .text_color(c.faint_text)
                                                .child(ui::text(fmt::format(":{}", line))));
                })
          .child(pane_button("file-tab-close", Icon::Close, 12, "Close", c)
                     .on_click(cx.listener(hide)));

  // Shows the path prepared for display, while copying and opening use the resolved one. Children
  // are added in the order they appear: path, switch, copy, open.
  ui::Div bar = ui::div()
                    .id("file-path-bar")
                    .flex()
                    .flex_row()
                    .flex_none()
                    .items_center()
                    .h(ui::px(36))
                    .pl(ui::px(14))
                    .pr(ui::px(8))
                    .gap(ui::px(6))
                    .border_b_1()
                    .border_color(c.border)
                    .child(ui::div()
                               .id("file-path")
                               .flex_1()
                               .min_w_0()
                               .truncate()
                               .text_size(c.text_size(12))
                               .text_color(c.faint_text)
                               .child(ui::text(file.shown_path)));
  if (markdown)
    std::move(bar).child(
        ui::div()
            .flex()
            .flex_row()
            .p(ui::px(2))
            .gap(ui::px(2))
            .rounded(ui::px(8))
            .bg(c.hover_overlay)
            .child(view_mode_toggle("file-view-preview", Icon::Eye, file.preview, "Preview", c)
                       .on_click(cx.listener(set_preview(true))))
            .child(view_mode_toggle("file-view-source", Icon::CodeXml, !file.preview, "Source", c)
                       .on_click(cx.listener(set_preview(false)))));
  // Both buttons act on the resolved path, which is empty when no file is open.
  if (open)
    std::move(bar)
        .child(pane_button("file-copy-path", Icon::Copy, 14, "Copy path", c)
                   .on_click(cx.listener(copy_path)))
        .child(pane_button("file-pane-open", Icon::ExternalLink, 14, "Open in its app", c)
                   .on_click(cx.listener(open_in_app)));

  ui::AnyElement content = ui::div();
  // Media states are tested first, so text is considered only when the media state is none of
  // loading, failed or pages. Putting the text tests first would let loaded text hide a file's
  // pages.
  if (std::holds_alternative<file_media::Loading>(file.media)) {
    content = pane_message(c.muted_text, "Loading…", c, true);
  } else if (const auto* error = std::get_if<file_media::Error>(&file.media)) {
    content = pane_message(c.muted_text, error->text, c, true);
  } else if (const auto* pages = std::get_if<file_media::Pages>(&file.media)) {
    content = media_view(*pictures, pages->pages, title, cx, c);
  } else if (const auto* lines = std::get_if<file_text::Lines>(&file.text)) {
    // The preview needs a markdown path, the preview choice and parsed blocks. If the blocks are
    // not there the source is drawn instead, which also keeps the dereference valid.
    content = markdown && file.preview && file.preview_blocks
                  ? markdown_preview(*file.preview_blocks, cx, c, theme)
                  : source_view(file, lines->lines, c, theme);
  } else if (const auto* failed = std::get_if<file_text::Error>(&file.text)) {
    content = pane_message(c.muted_text, failed->text, c, false);
  } else {
    // The text has neither loaded nor failed: an open file is still loading, and with no file the
    // pane stays blank.
    content = pane_message(c.muted_text, open ? "Loading…" : "", c, false);
  }

  // The tab row and path bar keep their fixed heights and the content takes the rest. The zero
  // minimum height lets it shrink below its full length, so that a long file scrolls inside the
  // pane and does not stretch it.
  return ui::div()
      .id("file-pane")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .w_full()
      .bg(c.surface_raised)
      .child(ui::div()
                 .flex()
                 .flex_row()
                 .flex_none()
                 .items_center()
                 .h(ui::px(40))
                 .px(ui::px(8))
                 .gap(ui::px(6))
                 .child(std::move(tab))
                 .child(ui::div().flex_1())
                 .child(pane_button("file-pane-close", Icon::Close, 15, "Close pane", c)
                            .on_click(cx.listener(hide))))
      .child(std::move(bar))
      .child(std::move(content));
}

}  // namespace app

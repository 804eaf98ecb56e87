/*
 * Draws attachments as chips: a picture as a thumbnail that opens the lightbox, other files as an
 * icon with name, type and, if known, size. render_attachment_chip picks the form from a filled
 * ChipInput. The sent-file functions build that input from a message's parts through
 * sent_file_chip, which yields nothing for a part that is not a file, so a caller can pass any
 * valid part index. Click listeners run after the render that made them, so they own copies of
 * what they need.
 */
#include "app/src/views/media/attachment_chip.h"

#include "app/src/core/picture_cache.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/media/attachments.h"
#include "app/src/media/chip_labels.h"
#include "app/src/media/file_kinds.h"
#include "app/src/model/output_text.h"
#include "app/src/views/controls.h"
#include "app/src/views/media/lightbox.h"
#include "ui/src/picture_elements.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

namespace {

ui::Rgba chip_icon_color(ChipIconKind kind, const ViewColors& c) {
  switch (kind) {
    case ChipIconKind::Document: return c.danger;
    case ChipIconKind::Code:
    case ChipIconKind::Picture: return c.blue;
    case ChipIconKind::Neutral: break;
  }
  return c.muted_text;
}

// Document and Neutral share the plain text icon and differ in color alone.
Icon chip_icon(ChipIconKind kind) {
  switch (kind) {
    case ChipIconKind::Code: return Icon::FileCode;
    case ChipIconKind::Picture: return Icon::Images;
    default: return Icon::FileText;
  }
}

ui::Div remove_button(const ChipInput& chip, float size, float icon_size, ui::Context<Root>& cx,
                      const ViewColors& c) {
  // Copied out because the listener runs later, when the input behind the chip reference may be
  // gone.
  auto remove = chip.remove;
  return with_tooltip(
      icon_button("remove-" + chip.id,
                  {.size = size, .icon = Icon::Close, .icon_size = icon_size, .tint = c.muted_text})
          .rounded_full()
          .bg(c.surface_raised)
          .border_1()
          .border_color(c.border)
          // The chip under the button opens its file on a click: this one only removes it.
          .on_click(cx.listener(
              [remove](Root& r, const ui::ClickEvent&, ui::Window& w, ui::Context<Root>& x) {
                x.stop_propagation();
                remove(r, w, x);
              })),
      "Remove", c);
}

// The box takes its size from the pixel size, not from the cached image, so a chip whose image is
// not there yet holds the same place and shows just its background.
ui::AnyElement picture_chip(Root& root, const ChipInput& chip, ui::Context<Root>& cx,
                            const ViewColors& c) {
  const auto image =
      cached_picture(*root.view.pictures, chip.media.picture, PictureSizeClass::Medium);
  const ChipSize size = picture_chip_size(chip.media.pixel_size, chip.large);
  // The lightbox gets the source picture and its pixel size, not the medium image drawn in the
  // chip.
  auto open = [picture = chip.media.picture, name = chip.name, pixels = chip.media.pixel_size](
                  Root& r, const ui::ClickEvent&, ui::Window&, ui::Context<Root>& x) {
    open_lightbox(r, picture, name, pixels);
    x.notify();
  };
  return ui::div()
      .id(chip.id)
      .relative()
      .flex_none()
      .w(ui::px(size.width))
      .h(ui::px(size.height))
      .rounded(ui::px(10))
      .border_1()
      .border_color(c.border)
      .bg(c.hover_overlay)
      .cursor_pointer()
      .on_click(cx.listener(open))
      .when_some(image,
                 [](ui::Div d, const DecodedPicture& p) {
                   // The radius is 1 less than the box's 10 because the image sits inside the
                   // border.
                   return std::move(d).child(ui::img(p.image).size_full().rounded(ui::px(9)));
                 })
      .when(bool(chip.remove), [&](ui::Div d) {
        return std::move(d).child(
            remove_button(chip, 18, 11, cx, c).absolute().top(ui::px(4)).right(ui::px(4)));
      });
}

// The chip does not shrink and its lines do not wrap, so the name is shortened in the middle to
// bound the width. The right padding drops from 14 to 6 when a remove button stands on that side.
// Without a source path the chip itself has no click action.
ui::AnyElement file_chip(const ChipInput& chip, ui::Context<Root>& cx, const ViewColors& c) {
  const ChipIconKind kind = chip_icon_kind(chip.mime, chip.name);
  const ui::Rgba tint = chip_icon_color(kind, c);
  const std::string label = chip_type_label(chip.mime, chip.name);
  // The test is for a known size, so a file of 0 bytes still shows one, while an unknown size
  // leaves the type label alone.
  const std::string details =
      chip.media.size ? fmt::format("{} · {}", label, format_byte_size(*chip.media.size)) : label;
  return ui::div()
      .id(chip.id)
      .flex()
      .flex_row()
      .flex_none()
      .items_center()
      .gap(ui::px(10))
      .h(ui::px(56))
      .rounded(ui::px(10))
      .pl(ui::px(9))
      .pr(ui::px(chip.remove ? 6 : 14))
      .border_1()
      .border_color(c.border)
      .bg(c.surface_raised)
      .child(ui::div()
                 .flex()
                 .flex_none()
                 .items_center()
                 .justify_center()
                 .size(ui::px(36))
                 .rounded(ui::px(8))
                 .bg(tint.opacity(0.16f))
                 .child(icon(chip_icon(kind), 18, tint)))
      .child(ui::div()
                 .flex()
                 .flex_col()
                 .min_w(ui::px(0))
                 .child(ui::div()
                            .text_size(c.text_size(13))
                            .whitespace_nowrap()
                            .child(ui::text(shorten_middle(shown_file_name(chip.name), 28))))
                 .child(ui::div()
                            .text_size(c.text_size(11.5f))
                            .text_color(c.text.opacity(0.6f))
                            .whitespace_nowrap()
                            .child(ui::text(details))))
      .when(bool(chip.remove),
            [&](ui::Div d) { return std::move(d).child(remove_button(chip, 20, 12, cx, c)); })
      .when_some(chip.source_path, [&](ui::Div d, const std::string& path) {
        return std::move(d).cursor_pointer().on_click(cx.listener(
            [path](Root& r, const ui::ClickEvent&, ui::Window& w, ui::Context<Root>& x) {
              run_root_command(r, command::OpenFile{path, 1}, w, x);
            }));
      });
}

}  // namespace

ui::AnyElement render_attachment_chip(Root& root, ChipInput chip, ui::Context<Root>& cx,
                                      const ViewColors& c) {
  // The picture decides, not the MIME type: an image type that comes without a picture is drawn as
  // a file chip.
  if (chip.media.picture) return picture_chip(root, chip, cx, c);
  return file_chip(chip, cx, c);
}

// n must be a valid index into the message's parts. No remove callback is set, so a sent chip has
// no remove button.
std::optional<ui::AnyElement> sent_file_chip(Root& root, const TranscriptMessage& message,
                                             std::size_t n, std::string id, ui::Context<Root>& cx,
                                             const ViewColors& c) {
  const auto* file = std::get_if<quelvarine::transcript::FilePart>(&message.parts[n]);
  if (!file) return std::nullopt;
  ChipInput chip;
  chip.id = std::move(id);
  chip.mime = file->mime;
  chip.name = file->filename;
  // The part's picture already holds the decoded bytes (and the id the cache keys on), so a
  // frame never decodes the URL again.
  if (file->picture) {
    chip.media.size = file->picture->bytes.size();
    chip.media.pixel_size = picture_size_from_header(file->picture->bytes);
    chip.media.picture = file->picture;
  } else {
    chip.media = decode_data_url_media(file->mime, file->url);
  }
  // Of the two branches above, only the decoding one can supply a local file. It makes a file chip
  // clickable; a picture chip ignores it and opens the lightbox.
  chip.source_path = chip.media.local_file;
  // This changes picture chips alone, as the file chip has one fixed height.
  chip.large = true;
  return render_attachment_chip(root, std::move(chip), cx, c);
}

std::vector<ui::AnyElement> sent_file_chips(Root& root, const TranscriptMessage& message,
                                            std::string_view prefix, ui::Context<Root>& cx,
                                            const ViewColors& c) {
  std::vector<ui::AnyElement> chips;
  // n counts parts, not chips: for the parts text, file, file the ids end in -1 and -2, so an id
  // stays with its part.
  for (std::size_t n = 0; n < message.parts.size(); ++n)
    if (auto chip = sent_file_chip(root, message, n, fmt::format("{}-{}", prefix, n), cx, c))
      chips.push_back(std::move(*chip));
  return chips;
}

std::optional<ui::AnyElement> render_sent_files(Root& root, const TranscriptMessage& message,
                                                std::string_view prefix, ui::Context<Root>& cx,
                                                const ViewColors& c) {
  auto chips = sent_file_chips(root, message, prefix, cx, c);
  // Without files there is no row at all, so the caller gets no empty element to place.
  if (chips.empty()) return std::nullopt;
  return ui::div().flex().flex_row().flex_wrap().gap(ui::px(8)).children(std::move(chips));
}

std::optional<ui::AnyElement> sent_file_row(Root& root, const TranscriptMessage& message,
                                            std::size_t n, std::string id, ui::Context<Root>& cx,
                                            const ViewColors& c) {
  auto chip = sent_file_chip(root, message, n, std::move(id), cx, c);
  if (!chip) return std::nullopt;
  // The full-width outer column pushes the chip to the right edge, and the inner row keeps it
  // within 85% of the width.
  return ui::div().w_full().flex().flex_col().items_end().child(ui::div()
                                                                    .max_w(ui::relative(0.85f))
                                                                    .flex()
                                                                    .flex_row()
                                                                    .flex_wrap()
                                                                    .justify_end()
                                                                    .items_end()
                                                                    .gap(ui::px(8))
                                                                    .child(std::move(*chip)));
}

}  // namespace app

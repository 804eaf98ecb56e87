#pragma once
// Attachment chips: a picture's thumbnail or a file's icon, name and details; small ones with a
// remove button under the composer, large ones beside the message that sent them. A picture
// chip opens the picture in the lightbox; a file chip with a file on disk opens the file pane.
#include "app/src/model/media_records.h"
#include "app/src/model/transcript.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

struct ChipInput {
  std::string id;
  std::string mime;
  std::string name;
  AttachmentMedia media;
  // The file the chip opens in the file pane; none for one that came from no file on disk.
  std::optional<std::string> source_path;
  std::function<void(Root&, ui::Window&, ui::Context<Root>&)> remove;
  bool large = false;
};

ui::AnyElement render_attachment_chip(Root& root, ChipInput chip, ui::Context<Root>& cx,
                                      const ViewColors& c);

// The large chip of part `n` when it is a file part, under the element id `id`.
std::optional<ui::AnyElement> sent_file_chip(Root& root, const TranscriptMessage& message,
                                             std::size_t n, std::string id, ui::Context<Root>& cx,
                                             const ViewColors& c);
// One large chip per file part of a message, "{prefix}-{n}" with n counting every part.
std::vector<ui::AnyElement> sent_file_chips(Root& root, const TranscriptMessage& message,
                                            std::string_view prefix, ui::Context<Root>& cx,
                                            const ViewColors& c);
// Those chips in a wrapping row 8 apart; none when the message has no file part.
std::optional<ui::AnyElement> render_sent_files(Root& root, const TranscriptMessage& message,
                                                std::string_view prefix, ui::Context<Root>& cx,
                                                const ViewColors& c);
// The chip of file part `n` among an answer's rows, under the element id `id`: at the end of the
// row, in a wrapping row at most 85 % of its width; none when the part is no file.
std::optional<ui::AnyElement> sent_file_row(Root& root, const TranscriptMessage& message,
                                            std::size_t n, std::string id, ui::Context<Root>& cx,
                                            const ViewColors& c);

}  // namespace app

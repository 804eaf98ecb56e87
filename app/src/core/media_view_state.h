#pragma once
// What the window keeps for pictures and files beside the model: the picture lightbox and the
// file pane's view state.
#include "app/src/markdown/markdown_block.h"
#include "app/src/model/media_records.h"
#include "app/src/model/model_records.h"
#include "ui/src/scroll.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

// The picture shown over the window; zoom 0 fits it to the window, else it is the scale.
struct Lightbox {
  quelvarine::PictureHandle picture;
  std::string name;
  std::optional<PixelSize> natural_size;
  float zoom = 0;
  // Where the stage under the bar is scrolled to, for a picture larger than it.
  ui::ScrollHandle stage;
};

namespace file_media {
struct NotMedia {};
struct Loading {};
struct Pages {
  std::vector<MediaPage> pages;
};
struct Error {
  std::string text;
};
}  // namespace file_media
using FileMediaState =
    std::variant<file_media::NotMedia, file_media::Loading, file_media::Pages, file_media::Error>;

namespace file_text {
struct NotLoaded {};
struct Lines {
  std::shared_ptr<const std::vector<HighlightedLine>> lines;
};
struct Error {
  std::string text;
};
}  // namespace file_text
using FileTextState = std::variant<file_text::NotLoaded, file_text::Lines, file_text::Error>;

struct MarkdownPreviewCache {
  std::string path;
  std::size_t length = 0;
  std::shared_ptr<const MarkdownBlocks> blocks;
};

struct FilePaneView {
  FileMediaState media = file_media::NotMedia{};
  FileTextState text = file_text::NotLoaded{};
  bool preview = false;
  MarkdownPreviewCache markdown;
  ui::ScrollHandle source_scroll;
};

// Files being attached, in the order they were asked for: a load that ends early waits for the
// ones before it, so the chips keep the order the files were chosen or dropped in.
struct PendingAttachment {
  std::uint64_t order = 0;
  std::optional<std::expected<Attachment, std::string>> result;
  std::optional<std::string> session_id;  // the session it was asked for
};

struct MediaView {
  std::optional<Lightbox> lightbox;
  FilePaneView file;
  std::vector<PendingAttachment> attaching;
  std::uint64_t next_attachment = 0;
};

}  // namespace app

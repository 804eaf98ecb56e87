#pragma once
// The records of attachments and file media: what a file attached to a prompt carries for its
// chip, and the pages and text the file pane shows.
#include "app/src/model/highlighted_text.h"
#include "quelvarine/src/blocking/transcript/transcript.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct PixelSize {
  std::uint32_t width = 0, height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct AttachmentMedia {
  std::optional<std::uint64_t> size;
  std::optional<std::string> local_file;
  quelvarine::PictureHandle picture;
  std::optional<PixelSize> pixel_size;
  friend bool operator==(const AttachmentMedia&, const AttachmentMedia&) = default;
};

// One picture the file pane shows: a picture file, or one page of a PDF.
struct MediaPage {
  quelvarine::PictureHandle picture;
  std::optional<PixelSize> pixel_size;
};

// A text file read for the file pane: its text and, per line, its highlighted spans.
struct FilePreview {
  std::string text;
  std::shared_ptr<const std::vector<HighlightedLine>> lines;
};

}  // namespace app

#pragma once
// The shaped lines of a multi-line field kept from one frame to the next: after an edit only the
// pieces the edit touched are shaped again, the others keep their layouts, so a keystroke costs
// the lines it changed and not every line of a long text. A frame shapes at most
// kFieldShapeBytesPerFrame of new pieces, those around the caret first: a large paste is shown at
// once and the rest of it shaped over the frames that follow.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/widgets/text_field/field_state.h"
#include "ui/src/text_measurer.h"

namespace app {

// The lines of one text as field_pieces cuts it, each with its layout.
struct FieldShapes {
  std::shared_ptr<const std::string> text;  // what `lines` were shaped from; none: nothing yet
  std::vector<FieldLine> lines;
  bool waiting = false;  // some of them wait to be shaped
};

using ShapePiece = std::function<std::shared_ptr<const ui::TextLayout>(std::string_view)>;

// The bytes of new pieces one frame shapes (the piece holding the caret is always shaped).
inline constexpr size_t kFieldShapeBytesPerFrame = 32 * 1024;

// Brings `shapes` to `text`: the pieces before and after the change between the two texts keep
// their layouts, the ones in between are cut anew; they and the pieces still waiting are shaped
// with `shape`, the one holding the byte `caret` and its neighbours first, then from the top,
// while `budget` (bytes) lasts. With budget enough, the result is what shaping every piece of
// field_pieces(*text) would give. Whether pieces are left waiting for a later frame.
bool reshape_field_lines(FieldShapes& shapes, std::shared_ptr<const std::string> text,
                         const ShapePiece& shape, size_t caret = 0, size_t* budget = nullptr);

// What a field keeps between frames: its shapes for each style and wrap width it was laid out
// at in this frame or the one before (a layout pass may measure at more than one width); older
// ones are given up, so a long text once cleared holds no memory.
class FieldShapeCache {
 public:
  static constexpr size_t kEntries = 3;
  FieldShapeCache() { entries_.reserve(kEntries); }
  // Starts a frame: drops the shapes that neither the last frame nor this one used.
  void begin_frame();
  // The shapes kept for this style and width (none yet for a new one).
  FieldShapes& at(const ui::TextRun& run, float line_height, std::optional<ui::Pixels> wrap);

 private:
  struct Entry {
    ui::TextRun run;  // its length aside
    float line_height = 0;
    std::optional<ui::Pixels> wrap;
    FieldShapes shapes;
    uint64_t used = 0;  // the frame
  };
  std::vector<Entry> entries_;
  uint64_t frame_ = 0;
};

}  // namespace app

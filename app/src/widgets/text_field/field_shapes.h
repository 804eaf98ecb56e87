#pragma once
// The shaped lines of a multi-line field kept from one frame to the next: after an edit only the
// pieces the edit touched are shaped again, the others keep their layouts, so a keystroke costs
// the lines it changed and not every line of a long text.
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
};

using ShapePiece = std::function<std::shared_ptr<const ui::TextLayout>(std::string_view)>;

// Brings `shapes` to `text`: the pieces before and after the change between the two texts keep
// their layouts, the ones in between are cut and shaped anew with `shape`. The result is what
// shaping every piece of field_pieces(*text) would give.
void reshape_field_lines(FieldShapes& shapes, std::shared_ptr<const std::string> text,
                         const ShapePiece& shape);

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

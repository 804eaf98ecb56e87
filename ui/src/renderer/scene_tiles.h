#pragma once
// What a scene draws over each tile of its image, as a fingerprint: the primitives that reach
// the tile in paint order, with the clips and layers around them. A tile whose fingerprint is
// the same in two frames shows the same pixels in both, so a renderer keeping the last image
// paints only the tiles that differ.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ui/src/geometry.h"

namespace ui {

class Scene;

// A rectangle of device pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class SceneTiles {
 public:
  static constexpr int kTile = 32;  // device pixels a side

  SceneTiles() = default;
  SceneTiles(const Scene& scene, int width, int height, float scale);

  // The rectangles, of whole tiles cut to the image, whose fingerprint differs from `before`'s;
  // none when `before` is of another image size.
  std::optional<std::vector<PixelRect>> changed_since(const SceneTiles& before) const;
  bool has_picture() const { return has_picture_; }

 private:
  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  std::vector<uint64_t> prints_;
  bool has_picture_ = false;
  // Shaped text is named in the fingerprints by its address: held here, no other text can take
  // that address while the fingerprints are compared.
  std::vector<std::shared_ptr<const void>> held_;
};

}  // namespace ui

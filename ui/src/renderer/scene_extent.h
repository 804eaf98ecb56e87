#pragma once
// The area a scene primitive can touch.

#include <optional>

#include "ui/src/geometry.h"
#include "ui/src/scene.h"

namespace ui {

// None for the primitives that change state (clips, layers) rather than draw.
std::optional<Bounds> scene_extent(const scene::Primitive& primitive);

}  // namespace ui

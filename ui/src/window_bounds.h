#pragma once
// The bounds a frame recorded for its elements, by id path or by id. Most elements stand in the
// frame after too, so an entry is kept from frame to frame and marked with the frame that
// recorded it: recording an element seen before stores no new key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/src/geometry.h"
#include "ui/src/window_path_key.h"

namespace ui {

class FrameBounds {
 public:
  // The first bounds recorded under `key` in this frame stay.
  void record(const PathKey& key, const Bounds& bounds);
  void record(std::string_view key, const Bounds& bounds) { record(path_key(key), bounds); }
  std::optional<Bounds> find(std::string_view key) const;
  // Those recorded in this frame.
  std::unordered_map<std::string, Bounds> all() const;
  // Starts the next frame: what this one recorded no longer counts.
  void clear();

 private:
  struct Entry {
    Bounds bounds;
    uint64_t frame = 0;
  };
  PathMap<Entry> entries_;
  uint64_t frame_ = 1;
  size_t recorded_ = 0;  // in this frame
};

}  // namespace ui

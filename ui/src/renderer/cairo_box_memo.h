#pragma once
// Rounded boxes painted before, kept with the pixels they were painted over and the pixels the
// paint made of them. cairo scan-converts a rounded box or ring anew each time, tens of
// thousands of instructions even for a small badge, while a scrolled list paints the same few
// cards and badges over the same background in every band that comes into view: a box painted
// over the same pixels at the same place within a device pixel makes the same pixels again, so
// they are copied.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

struct Quad;

class BoxMemo {
 public:
  // Paints `q` on `cr` by calling `paint`, unless a box of the same shape, colours and place
  // within a device pixel was painted over the same pixels before: then those pixels are copied.
  template <class Paint>
  void paint(cairo_t* cr, const Quad& q, uint64_t frame, Paint&& paint) {
    if (!copied(cr, q, frame)) {
      paint();
      keep_painted(cr);
    }
  }

  // Drops what the last `frames` frames did not use.
  void evict_unused(uint64_t frame, uint64_t frames);

 private:
  struct Entry {
    std::vector<uint32_t> before, after;  // the area's pixels, row after row
    uint64_t used = 0;
  };
  // The box being painted when it was not copied: where its pixels are kept once painted.
  struct Pending {
    Entry* entry = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
  };

  bool copied(cairo_t* cr, const Quad& q, uint64_t frame);
  void keep_painted(cairo_t* cr);

  std::unordered_map<std::string, Entry> entries_;
  std::size_t bytes_ = 0;
  Pending pending_;
};

}  // namespace ui

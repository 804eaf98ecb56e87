#pragma once
// The text layouts a window showed lately, kept by what they lay out (the text, its runs, the
// width, the line height and the limits) past the two frames the text system keeps its own: a
// row scrolled away and back, or a text that comes again further down, is not shaped again.
// Bounded by the number of layouts and by the bytes they hold (their keys and what each layout
// says it holds), so a flood of texts shown once each (a terminal's output) cannot fill memory
// with layouts; the least recent goes first.

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/src/text_measurer.h"

namespace ui {

class RecentTextLayouts {
 public:
  RecentTextLayouts(size_t max_layouts, size_t max_bytes);

  // The layout kept under `key`, now the most recent; none when it is not kept.
  std::shared_ptr<const TextLayout> find(std::string_view key);
  // Keeps `layout` under `key` as the most recent and lets the least recent go past the bounds.
  // A layout that alone holds more than the byte bound is not kept.
  void keep(std::string key, std::shared_ptr<const TextLayout> layout);

  size_t size() const { return by_key_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const TextLayout> layout;
    size_t bytes = 0;
  };
  size_t max_layouts_, max_bytes_;
  size_t bytes_ = 0;
  std::list<Entry> order_;  // the most recent first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> by_key_;
};

// What a layout of `request` is kept by: equal keys lay out equal layouts.
std::string text_request_key(const TextRequest& request);

}  // namespace ui

/*
 * A list ordered by last use owns the layouts and a hash index points into it; finding or keeping
 * one splices its node to the front, which leaves iterators valid.
 */
#include "ui/src/text_recent_layouts.h"

namespace ui {

RecentTextLayouts::RecentTextLayouts(size_t max_layouts, size_t max_bytes)
    : max_layouts_(max_layouts), max_bytes_(max_bytes) {}

std::shared_ptr<const TextLayout> RecentTextLayouts::find(std::string_view key) {
  const auto found = by_key_.find(key);
  if (found == by_key_.end()) return nullptr;
  order_.splice(order_.begin(), order_, found->second);
  return found->second->layout;
}

void RecentTextLayouts::keep(std::string key, std::shared_ptr<const TextLayout> layout) {
  const size_t held = key.size() + (layout ? layout->held_bytes() : 0);
  if (const auto found = by_key_.find(key); found != by_key_.end()) {
    bytes_ = bytes_ - found->second->bytes + held;
    found->second->layout = std::move(layout);
    found->second->bytes = held;
    order_.splice(order_.begin(), order_, found->second);
  } else {
    // Refused before anything is evicted, so one oversized newcomer cannot empty the cache.
    if (held > max_bytes_ || max_layouts_ == 0) return;
    bytes_ += held;
    order_.push_front({std::move(key), std::move(layout), held});
    // The index key views the string inside the list node, since `key` has been moved from.
    by_key_.emplace(order_.front().key, order_.begin());
  }
  while (by_key_.size() > max_layouts_ || bytes_ > max_bytes_) {
    const Entry& last = order_.back();
    bytes_ -= last.bytes;
    // Unindexed before the node goes, because the index key views that node's string.
    by_key_.erase(last.key);
    order_.pop_back();
  }
}

}  // namespace ui

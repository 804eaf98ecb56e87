#pragma once
// A running version of what something kept across frames shows (a list item, a message's rows,
// an estimate): equal inputs give equal versions, and a version is never 0, which a kept list
// reads as "make it in every frame".

#include <cstdint>
#include <functional>
#include <string_view>

namespace ui {

class VersionHash {
 public:
  void mix(std::uint64_t v) { h_ = (h_ ^ v) * 1099511628211ull; }
  void mix(std::string_view s) { mix(std::hash<std::string_view>{}(s)); }
  std::uint64_t value() const { return h_ == 0 ? 1 : h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;  // FNV-1a over whole words
};

}  // namespace ui

#pragma once
// The state of a document's still-growing last paragraph: the chunks of it already frozen into
// lines that no longer change while text streams in.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace app {

struct GrowingState {
  std::shared_ptr<const std::string> pending;  // the prefix the last layout found ready to freeze
  std::vector<std::size_t> boundaries;         // ascending ends of the frozen chunks
  std::string committed;                       // the text up to the last boundary
  bool measured = false;
  float width = 0;
  float font_size = 0;
};

}  // namespace app

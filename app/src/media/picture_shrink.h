#pragma once
// Shrinking BGRA pixels (4 bytes a pixel, rows packed) with a tent filter as wide as the scale
// step, either row by row as a decoder delivers them, so that the picture at its full size is
// never held, or from a whole picture.
#include <cstdint>
#include <vector>

namespace app {

struct PictureBox;

class RowShrinker {
 public:
  // `out` is `to`'s pixels, written as the rows that reach each output row arrive. `to` is no
  // larger than `from` on either side.
  RowShrinker(PictureBox from, PictureBox to, std::uint8_t* out);
  RowShrinker(const RowShrinker&) = delete;
  RowShrinker& operator=(const RowShrinker&) = delete;

  // The next source row: `from.width` pixels.
  void push(const std::uint8_t* row);

 private:
  struct Taps {
    std::vector<std::uint32_t> first;  // per output index: its first source index
    std::vector<std::uint32_t> count;
    std::vector<std::uint32_t> offset;  // into weights
    std::vector<float> weights;
  };
  static Taps taps_for(std::uint32_t out_n, std::uint32_t in_n);
  void finish_row(std::uint32_t o);
  float* accumulator(std::uint32_t o);

  std::uint32_t in_w_, in_h_, out_w_, out_h_;
  std::uint8_t* out_;
  Taps xt_, yt_;
  std::vector<float> across_;  // the current source row, shrunk across
  std::vector<float> rows_;    // output rows being summed, a ring of `ring_` rows
  std::uint32_t ring_ = 1;
  std::uint32_t next_in_ = 0, first_open_ = 0;
};

// The whole picture `in` of `from` shrunk into `out` of `to`.
void shrink_pixels(const std::uint8_t* in, PictureBox from, std::uint8_t* out, PictureBox to);

}  // namespace app

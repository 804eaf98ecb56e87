#include "app/src/media/picture_shrink.h"

#include "app/src/media/picture_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app {

// Each output pixel averages the source pixels under a tent as wide as the scale step (a plain
// sample of one pixel when the step is one).
RowShrinker::Taps RowShrinker::taps_for(std::uint32_t out_n, std::uint32_t in_n) {
  Taps t;
  t.first.resize(out_n);
  t.count.resize(out_n);
  t.offset.resize(out_n);
  const double scale = double(in_n) / out_n;
  const double support = std::max(1.0, scale);
  for (std::uint32_t o = 0; o < out_n; ++o) {
    const double centre = (o + 0.5) * scale - 0.5;
    const auto lo = std::max<std::int64_t>(std::int64_t(std::floor(centre - support)), 0);
    const auto hi = std::min<std::int64_t>(std::int64_t(std::ceil(centre + support)), in_n - 1);
    t.offset[o] = std::uint32_t(t.weights.size());
    float total = 0;
    std::int64_t first = -1, last = -1;
    for (std::int64_t i = lo; i <= hi; ++i)
      if (1.0 - std::abs((double(i) - centre) / support) > 0) {
        if (first < 0) first = i;
        last = i;
      }
    if (first < 0) {
      t.first[o] = std::uint32_t(std::clamp<std::int64_t>(std::llround(centre), 0, in_n - 1));
      t.count[o] = 1;
      t.weights.push_back(1);
      continue;
    }
    for (std::int64_t i = first; i <= last; ++i) {
      const float w = float(std::max(0.0, 1.0 - std::abs((double(i) - centre) / support)));
      t.weights.push_back(w);
      total += w;
    }
    for (std::size_t k = t.offset[o]; k < t.weights.size(); ++k) t.weights[k] /= total;
    t.first[o] = std::uint32_t(first);
    t.count[o] = std::uint32_t(last - first + 1);
  }
  return t;
}

RowShrinker::RowShrinker(PictureBox from, PictureBox to, std::uint8_t* out)
    : in_w_(from.width),
      in_h_(from.height),
      out_w_(to.width),
      out_h_(to.height),
      out_(out),
      xt_(taps_for(to.width, from.width)),
      yt_(taps_for(to.height, from.height)) {
  // The most output rows one source row reaches is how many are summed at once.
  std::vector<std::int32_t> open(std::size_t(in_h_) + 1, 0);
  for (std::uint32_t o = 0; o < out_h_; ++o) {
    ++open[yt_.first[o]];
    --open[yt_.first[o] + yt_.count[o]];
  }
  std::int32_t now = 0;
  for (std::uint32_t i = 0; i < in_h_; ++i) {
    now += open[i];
    ring_ = std::max<std::uint32_t>(ring_, std::uint32_t(now));
  }
  across_.resize(std::size_t(out_w_) * 4);
  rows_.assign(std::size_t(ring_) * out_w_ * 4, 0.0f);
}

float* RowShrinker::accumulator(std::uint32_t o) {
  return rows_.data() + std::size_t(o % ring_) * out_w_ * 4;
}

namespace {

// A sum of the taps rounded half away from zero into a byte, as std::lround and a clamp would,
// inline: the library's call per channel cost as much as the sums themselves. Past 1 the whole
// part is at least half the value, so the fraction is exact.
std::uint8_t to_byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  const int whole = int(v);
  return std::uint8_t(whole + (v - float(whole) >= 0.5f ? 1 : 0));
}

}  // namespace

void RowShrinker::finish_row(std::uint32_t o) {
  float* acc = accumulator(o);
  std::uint8_t* dst = out_ + std::size_t(o) * out_w_ * 4;
  for (std::size_t k = 0; k < std::size_t(out_w_) * 4; ++k) dst[k] = to_byte(acc[k]);
  std::fill(acc, acc + std::size_t(out_w_) * 4, 0.0f);
}

void RowShrinker::push(const std::uint8_t* row) {
  if (next_in_ >= in_h_) return;
  const std::uint32_t i = next_in_++;
  for (std::uint32_t x = 0; x < out_w_; ++x) {
    float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
    const std::uint8_t* p = row + std::size_t(xt_.first[x]) * 4;
    const float* w = xt_.weights.data() + xt_.offset[x];
    for (std::uint32_t k = 0; k < xt_.count[x]; ++k, p += 4) {
      a0 += p[0] * w[k];
      a1 += p[1] * w[k];
      a2 += p[2] * w[k];
      a3 += p[3] * w[k];
    }
    float* d = &across_[std::size_t(x) * 4];
    d[0] = a0;
    d[1] = a1;
    d[2] = a2;
    d[3] = a3;
  }
  for (std::uint32_t o = first_open_; o < out_h_ && yt_.first[o] <= i; ++o) {
    if (i >= yt_.first[o] + yt_.count[o]) continue;
    const float w = yt_.weights[yt_.offset[o] + (i - yt_.first[o])];
    float* acc = accumulator(o);
    for (std::size_t k = 0; k < across_.size(); ++k) acc[k] += across_[k] * w;
  }
  while (first_open_ < out_h_ && yt_.first[first_open_] + yt_.count[first_open_] <= i + 1)
    finish_row(first_open_++);
}

void shrink_pixels(const std::uint8_t* in, PictureBox from, std::uint8_t* out, PictureBox to) {
  if (from.width == to.width && from.height == to.height) {
    std::memcpy(out, in, std::size_t(from.width) * from.height * 4);
    return;
  }
  RowShrinker shrinker(from, to, out);
  for (std::uint32_t y = 0; y < from.height; ++y)
    shrinker.push(in + std::size_t(y) * from.width * 4);
}

}  // namespace app

/*
 * Works out inherited text style: a box's overrides are laid over a copy of its parent's values,
 * then line heights and runs are derived from the result.
 */
#include "ui/src/style.h"

namespace ui {

void TextStyle::refine(const TextStyleRefinement& r, Pixels rem_size) {
  if (r.family) font.family = *r.family;
  if (r.size) size = *r.size;
  // Rems come after pixels, so they win when both are set: 0.875 rems of 16 px gives 14 px.
  if (r.size_rems) size = r.size_rems->to_pixels(rem_size);
  if (r.weight) font.weight = *r.weight;
  if (r.italic) font.italic = *r.italic;
  if (r.color) color = *r.color;
  if (r.line_height) line_height = *r.line_height;
  if (r.white_space) white_space = *r.white_space;
  if (r.overflow) overflow = *r.overflow;
  if (r.line_clamp) line_clamp = *r.line_clamp;
  if (r.underline) underline = *r.underline;
  if (r.strikethrough) strikethrough = *r.strikethrough;
  if (r.background) background = *r.background;
}

Pixels TextStyle::line_height_px(Pixels rem_size) const {
  switch (line_height.kind) {
    case Length::Px: return px(line_height.value);
    case Length::Rem: return rem_size * line_height.value;
    // Taken from the size at the time of the call, so a later size change carries through: 1.3 of
    // 20 px is 26 px.
    case Length::Fraction: return size * line_height.value;
    case Length::Auto: break;
  }
  return size * 1.3f;
}

TextRun TextStyle::run(size_t length) const {
  TextRun r;
  r.length = length;
  r.font = font;
  r.font_size = size;
  r.color = color;
  r.background = background;
  r.underline = underline;
  r.strikethrough = strikethrough;
  return r;
}

}  // namespace ui

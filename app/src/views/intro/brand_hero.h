#pragma once
// The brand hero of the intro at a moment of its play: the mark opening and settling with its
// glow and rings, the wordmark, the tagline, the ladder of steps to models and the closing line.
// A pure function of the moment and the palette.
#include "app/src/settings/theme.h"
#include "app/src/views/view_colors.h"
#include "ui/src/color.h"
#include "ui/src/div.h"

#include <string_view>
#include <vector>

namespace app {

inline constexpr float kIntroPlaySeconds = 4.8f;

float ease_out_cubic(float x);
float ease_in_out_quad(float x);

struct HeroPalette {
  ViewColors c;
  std::string_view ui_font, serif_font, mono_font;
  float scale = 1;  // the theme's font size against 15
  ui::Rgba ink;
};
HeroPalette hero_palette(const Theme& theme);
// The faces the intro's screen draws its text in (the hero's title, lines and tags, and the skip
// button's two sizes), for the text system to load before the first frame.
std::vector<ui::TextRun> intro_faces(const Theme& theme);

// The hero's own timings at `t` seconds, each 0..1.
struct HeroTimes {
  float mark, swap, settle, wordmark, tagline, closing;
};
HeroTimes hero_times(float t);

ui::AnyElement brand_hero(float t, const HeroPalette& p);
ui::AnyElement ladder_row(float tau, std::string_view step, std::string_view tier,
                          const HeroPalette& p);
// A layer over the whole parent that centres its child both ways.
ui::Div center_layer(ui::AnyElement child);

}  // namespace app

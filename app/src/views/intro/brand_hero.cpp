/*
 * Draws the intro's hero as it stands at a given second, keeping no state between calls, so a
 * caller animates it by asking again with a later time. hero_times turns that second into eased
 * 0..1 progress values, which brand_hero hands to the mark and the lines of text; the ladder rows
 * run on clocks derived from the same second. Text and rows whose time has not come are laid out
 * at zero opacity, so the centred column keeps its size.
 */
#include "app/src/views/intro/brand_hero.h"

#include "app/src/views/controls.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace app {

namespace {

float clamp01(float x) { return std::clamp(x, 0.f, 1.f); }

// Replaces the alpha instead of scaling it, so callers that must keep a translucent ink
// translucent multiply by p.ink.a themselves.
ui::Rgba with_alpha(ui::Rgba c, float alpha) {
  c.a = alpha;
  return c;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kLadder = {{
    {"Plan", "Senior"},
    {"Edit", "Mid-level"},
    {"Grep", "Long tail"},
}};

// The side of the square the mark takes in the layout. Rings outgrow it: at 198 px one sits at
// (136 - 198) / 2 = -31 and spills over without moving the text below.
constexpr float kMarkBox = 136;

ui::Div at(float left, float top, float size) {
  return ui::div().absolute().left(ui::px(left)).top(ui::px(top)).w(ui::px(size)).h(ui::px(size));
}

// One ring: from `start`, 1.4 s, growing from 88 to 198 px while it fades.
std::optional<ui::AnyElement> ring(float t, float start, float peak, const HeroPalette& p) {
  // Halfway through, at q = 0.5, the size is 88 + 110 * 0.875 = 184.25 px and a peak of 0.55 has
  // dropped to 0.55 * 0.25 = 0.1375.
  const float q = (t - start) / 1.4f;
  if (q <= 0 || q >= 1) return std::nullopt;
  const float s = 88 + 110 * ease_out_cubic(q);
  const float alpha = std::min(1.f, peak * (1 - q) * (1 - q)) * p.ink.a;
  return at((kMarkBox - s) / 2, (kMarkBox - s) / 2, s)
      .rounded_full()
      .border_1()
      .border_color(with_alpha(p.ink, alpha));
}

ui::AnyElement mark_box(float t, const HeroTimes& h, const HeroPalette& p) {
  ui::Div box = ui::div().relative().flex_none().w(ui::px(kMarkBox)).h(ui::px(kMarkBox));
  if (0.22f * h.settle > 0)
    std::move(box).child(
        at(32.8f, 32.8f, 70.4f)
            .rounded_full()
            .shadow(ui::BoxShadow{with_alpha(p.ink, p.ink.a * std::min(0.22f * h.settle, 1.f)),
                                  {ui::px(0), ui::px(0)},
                                  ui::px(48),
                                  ui::px(6)}));
  std::move(box)
      .when_some(ring(t, 0.9f, 0.55f, p), add_child)
      .when_some(ring(t, 1.25f, 0.3f, p), add_child);
  // Grows from 102 to 112 px. Its opacity carries 1 - swap while the brand mark below carries
  // swap, so the two cross-fade around the same centre.
  if (h.mark > 0 && h.swap < 1) {
    const float s = 112 - 10 * (1 - h.mark);
    std::move(box).child(at((kMarkBox - s) / 2, (kMarkBox - s) / 2, s)
                             .id("intro-opening-mark")
                             .opacity(h.mark * (1 - h.swap))
                             .child(icon(Icon::Sparkles, s, p.ink)));
  }
  // Settle begins before swap ends, so the growth from 61.936 to 88 px starts during the
  // cross-fade. The small downward offset shrinks to 0 with it, leaving the settled mark exactly
  // centred.
  if (h.swap > 0) {
    const float e = 61.936f + 26.064f * h.settle;
    std::move(box).child(at((kMarkBox - e) / 2, (kMarkBox - e) / 2 + (1 - h.settle) * 0.448f, e)
                             .id("intro-brand-mark")
                             .opacity(h.swap)
                             .child(icon(Icon::BrandMark, e, p.ink)));
  }
  return box;
}

}  // namespace

// Fast at first, then slowing: 0.5 gives 0.875. The clamp lets callers pass a raw (t - start) /
// length, negative before the start and above 1 after the end.
float ease_out_cubic(float x) {
  x = clamp01(x);
  return 1 - (1 - x) * (1 - x) * (1 - x);
}

float ease_in_out_quad(float x) {
  x = clamp01(x);
  return x < 0.5f ? 2 * x * x : 1 - (2 - 2 * x) * (2 - 2 * x) / 2;
}

HeroPalette hero_palette(const Theme& theme) {
  const RenderStyle style = derive_render_style(theme);
  const ViewColors c = view_colors(style, theme);
  return HeroPalette{c, style.ui_font, style.serif_font, style.mono_font, style.scale, c.ink};
}

std::vector<ui::TextRun> intro_faces(const Theme& theme) {
  const HeroPalette p = hero_palette(theme);
  auto face = [&p](std::string_view family, float size) {
    ui::TextRun run;
    run.font.family = std::string(family);
    run.font_size = ui::px(size * p.scale);
    return run;
  };
  // These families and sizes repeat those of the drawing code: wordmark, tagline, tiers and
  // closing line, steps, then the skip button's 12.5 and 11. A size changed there has to change
  // here too, or the face loaded ahead is not the one drawn.
  return {face(p.serif_font, 38),   face(p.ui_font, 16),    face(p.ui_font, 13),
          face(p.mono_font, 12.5f), face(p.ui_font, 12.5f), face(p.ui_font, 11)};
}

HeroTimes hero_times(float t) {
  return HeroTimes{ease_out_cubic(t / 0.55f),           ease_in_out_quad((t - 0.55f) / 0.5f),
                   ease_out_cubic((t - 0.85f) / 0.75f), ease_out_cubic((t - 1.05f) / 0.65f),
                   ease_out_cubic((t - 1.3f) / 0.65f),  ease_out_cubic((t - 3.2f) / 0.6f)};
}

ui::Div center_layer(ui::AnyElement child) {
  return ui::div()
      .absolute()
      .top(ui::px(0))
      .left(ui::px(0))
      .size_full()
      .flex()
      .items_center()
      .justify_center()
      .child(std::move(child));
}

// `tau` is the row's own time in seconds; a negative one draws the row at zero opacity but keeps
// its height. d brings the row in over 0 to 0.4, h runs the line from 0.3 to 1.1, and b lights the
// tier from 1 to 1.4, just before the line arrives.
ui::AnyElement ladder_row(float tau, std::string_view step, std::string_view tier,
                          const HeroPalette& p) {
  const float d = ease_out_cubic(tau / 0.4f);
  const float h = ease_in_out_quad((tau - 0.3f) / 0.8f);
  const float b = ease_out_cubic((tau - 1) / 0.4f);
  ui::Div track = ui::div()
                      .relative()
                      .flex_none()
                      .w(ui::px(254))
                      .h(ui::px(26))
                      .mx(ui::px(14))
                      .child(ui::div()
                                 .absolute()
                                 .left(ui::px(0))
                                 .top(ui::px(12.5f))
                                 .w(ui::px(254))
                                 .h(ui::px(1))
                                 .bg(p.c.border));
  if (h > 0)
    std::move(track).child(
        ui::div()
            .absolute()
            .left(ui::px(0))
            .top(ui::px(12))
            .w(ui::px(254 * h))
            .h(ui::px(2))
            .rounded(ui::px(1))
            .bg_gradient(ui::LinearGradient{
                90, {{0, with_alpha(p.ink, 0)}, {1, with_alpha(p.ink, p.ink.a * 0.9f)}}}));
  // The dot rides the tip of the line: at h = 0.5 the line is 127 px long and the 8 px dot starts
  // at 123, centred on the tip. It fades out as the tier lights up.
  if (h > 0 && b < 1)
    std::move(track).child(
        ui::div()
            .absolute()
            .left(ui::px(254 * h - 4))
            .top(ui::px(9))
            .w(ui::px(8))
            .h(ui::px(8))
            .rounded_full()
            .bg(p.ink)
            .opacity(1 - b)
            .shadow(ui::BoxShadow{
                with_alpha(p.ink, p.ink.a * 0.6f), {ui::px(0), ui::px(0)}, ui::px(10), ui::px(0)}));
  const ui::Rgba border = p.c.border;
  const ui::Rgba pill_border{
      border.r + (p.ink.r - border.r) * b, border.g + (p.ink.g - border.g) * b,
      border.b + (p.ink.b - border.b) * b, border.a + (0.55f * p.ink.a - border.a) * b};
  return ui::div()
      .flex()
      .flex_row()
      .items_center()
      .h(ui::px(30))
      .opacity(d)
      .child(ui::div()
                 .relative()
                 .left(ui::px(-10 * (1 - d)))
                 .flex_none()
                 .w(ui::px(62))
                 .h(ui::px(26))
                 .flex()
                 .items_center()
                 .justify_center()
                 .rounded(ui::px(7))
                 .border_1()
                 .border_color(p.c.border)
                 .bg(p.c.surface_raised)
                 .font_family(std::string(p.mono_font))
                 .text_size(ui::px(12.5f * p.scale))
                 .text_color(p.c.text)
                 .child(ui::text(std::string(step))))
      .child(std::move(track))
      .child(ui::div()
                 .flex_none()
                 .w(ui::px(96))
                 .h(ui::px(26))
                 .flex()
                 .items_center()
                 .justify_center()
                 .rounded_full()
                 .border_1()
                 .border_color(pill_border)
                 .bg(with_alpha(p.ink, std::min(1.f, 0.14f * b) * p.ink.a))
                 .opacity(0.45f + 0.55f * b)
                 .font_family(std::string(p.ui_font))
                 .text_size(ui::px(13 * p.scale))
                 .text_color(p.c.text)
                 .child(ui::text(std::string(tier))));
}

ui::AnyElement brand_hero(float t, const HeroPalette& p) {
  const HeroTimes h = hero_times(t);
  // 440 is exactly one row: 62 for the step, 254 plus two margins of 14 for the track, 96 for the
  // tier.
  ui::Div ladder = ui::div().mt(ui::px(34)).flex().flex_col().gap(ui::px(10)).w(ui::px(440));
  // Rows start at 1.75, 1.95 and 2.15 s; the last is fully lit 1.4 s later, at 3.55, while the
  // closing line fades in.
  for (std::size_t i = 0; i < kLadder.size(); ++i)
    std::move(ladder).child(
        ladder_row(t - 1.75f - 0.2f * float(i), kLadder[i].first, kLadder[i].second, p));
  return ui::div()
      .id("intro-hero")
      .flex()
      .flex_col()
      .items_center()
      .child(mark_box(t, h, p))
      .child(ui::div()
                 .id("intro-wordmark")
                 .mt(ui::px(6))
                 .relative()
                 .top(ui::px((1 - h.wordmark) * 10))
                 .opacity(h.wordmark)
                 .font_family(std::string(p.serif_font))
                 .text_size(ui::px(38 * p.scale))
                 .text_color(p.c.text)
                 .child(ui::text("quelvarine")))
      .child(ui::div()
                 .id("intro-tagline")
                 .relative()
                 .top(ui::px((1 - h.tagline) * 8))
                 .opacity(h.tagline)
                 .text_size(ui::px(16 * p.scale))
                 .text_color(p.c.muted_text)
                 .child(ui::text("The right model for each task.")))
      .child(std::move(ladder))
      .child(ui::div()
                 .id("intro-closing")
                 .mt(ui::px(28))
                 .opacity(h.closing)
                 .text_size(ui::px(13 * p.scale))
                 .text_color(p.c.faint_text)
                 .child(ui::text("The Brain picks each step\u2019s model.")));
}

}  // namespace app

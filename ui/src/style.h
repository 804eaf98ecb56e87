#pragma once
// The style of a box: layout properties for the flexbox engine and paint properties.

#include <optional>
#include <string>

#include "ui/src/color.h"
#include "ui/src/geometry.h"
#include "ui/src/input.h"
#include "ui/src/paint.h"
#include "ui/src/text_measurer.h"

namespace ui {

// A length before layout: auto, pixels, rems, or a fraction of the parent's size.
struct Length {
  enum Kind : uint8_t { Auto, Px, Rem, Fraction } kind = Auto;
  float value = 0;

  constexpr Length() = default;
  constexpr Length(Pixels p) : kind(Px), value(p.f()) {}
  constexpr Length(Rems r) : kind(Rem), value(r.value) {}
  static constexpr Length automatic() { return {}; }
  static constexpr Length fraction(float f) {
    Length l;
    l.kind = Fraction;
    l.value = f;
    return l;
  }
  constexpr bool is_auto() const { return kind == Auto; }
  constexpr bool operator==(const Length&) const = default;
};
constexpr Length relative(float fraction) { return Length::fraction(fraction); }
constexpr Length auto_length() { return Length::automatic(); }

enum class Display : uint8_t { Block, Flex, None };
enum class FlexDirection : uint8_t { Row, Column, RowReverse, ColumnReverse };
enum class FlexWrap : uint8_t { NoWrap, Wrap };
enum class Align : uint8_t { Auto, Start, End, Center, Stretch, Baseline };
enum class Justify : uint8_t { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Position : uint8_t { Relative, Absolute };
enum class Overflow : uint8_t { Visible, Hidden, Scroll };
enum class WhiteSpace : uint8_t { Normal, NoWrap };

struct LayoutStyle {
  Display display = Display::Block;
  FlexDirection direction = FlexDirection::Row;
  FlexWrap wrap = FlexWrap::NoWrap;
  Align align_items = Align::Stretch;
  Align align_self = Align::Auto;
  Align align_content = Align::Start;
  Justify justify = Justify::Start;
  float grow = 0, shrink = 1;
  Length basis;
  Length width, height, min_width, min_height, max_width, max_height;
  std::optional<float> aspect_ratio;
  Edges<Length> margin{Length(px(0)), Length(px(0)), Length(px(0)), Length(px(0))};
  Edges<Length> padding{Length(px(0)), Length(px(0)), Length(px(0)), Length(px(0))};
  Edges<Pixels> border;
  Length gap_row = Length(px(0)), gap_column = Length(px(0));
  Position position = Position::Relative;
  Edges<Length> inset;  // auto unless set
  Overflow overflow_x = Overflow::Visible, overflow_y = Overflow::Visible;
  bool operator==(const LayoutStyle&) const = default;
};

// Text style inherited by the children of a box: each field overrides the parent's when set.
struct TextStyleRefinement {
  std::optional<std::string> family;
  std::optional<Pixels> size;
  std::optional<Rems> size_rems;
  std::optional<FontWeight> weight;
  std::optional<bool> italic;
  std::optional<Rgba> color;
  std::optional<Length> line_height;  // px, rems, or a fraction of the font size (relative)
  std::optional<WhiteSpace> white_space;
  std::optional<TextOverflow> overflow;
  std::optional<size_t> line_clamp;
  std::optional<bool> underline, strikethrough;
  std::optional<Rgba> background;
  bool operator==(const TextStyleRefinement&) const = default;
};

struct TextStyle {
  Font font;
  Pixels size = px(16);
  Rgba color = black();
  Length line_height = relative(1.3f);
  WhiteSpace white_space = WhiteSpace::Normal;
  // A line that does not fit its room (one that does not wrap, or the last a clamp keeps) ends
  // in "…", unless a box asks for it to be clipped.
  TextOverflow overflow = TextOverflow::Ellipsis;
  std::optional<size_t> line_clamp;
  bool underline = false, strikethrough = false;
  std::optional<Rgba> background;
  bool operator==(const TextStyle&) const = default;

  void refine(const TextStyleRefinement& r, Pixels rem_size);
  Pixels line_height_px(Pixels rem_size) const;
  TextRun run(size_t length) const;
};

struct Style {
  LayoutStyle layout;
  Background background;
  Rgba border_color;
  BorderStyle border_style = BorderStyle::Solid;
  Corners<Length> radii{Length(px(0)), Length(px(0)), Length(px(0)), Length(px(0))};
  std::vector<BoxShadow> shadows;
  float opacity = 1;
  std::optional<CursorStyle> cursor;
  TextStyleRefinement text;
  bool visible = true;
  bool operator==(const Style&) const = default;
};

}  // namespace ui

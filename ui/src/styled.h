/*
 * Gives elements and recorded style changes one set of chainable style methods. Each setter wraps
 * its change in a small function on Style and hands it through set() and with_style() to the
 * derived class's apply_style, which runs it or stores it. Changes take effect in call order, so
 * where two write the same field the later one wins. Setters that write several fields overwrite
 * only those, and leave the rest as earlier calls set them.
 */
#pragma once
// The builder methods of styled elements, shared by div(), canvas() and hover/active styles.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/src/style.h"

namespace ui {

// D must derive from Styled<D> and have an apply_style that takes a function on Style and returns
// D&&. The methods return a reference to the same object, not a new one, so a chain started on a
// temporary must be moved into a value before the full expression ends.
template <class D>
class Styled {
 public:
  // Applies `f(Style&)`; D decides whether now (an element) or later (a refinement).
  template <class F>
  D&& with_style(F&& f) {
    return static_cast<D*>(this)->apply_style(std::forward<F>(f));
  }

  // f(D) -> D; the result replaces this element (f may return a new one or its argument).
  template <class F>
  D&& when(bool cond, F&& f) {
    if (cond) {
      // The result is held in a local first because `f` may return a reference to the very element
      // it was given; assigning that straight back would move the element onto itself. When `cond`
      // is false `f` is not called and the element passes through as it was.
      D result = std::forward<F>(f)(std::move(self()));
      self() = std::move(result);
    }
    return std::move(self());
  }
  template <class T, class F>
  D&& when_some(const std::optional<T>& v, F&& f) {
    // The caller keeps its value: `f` sees it as const. A named optional lands here even when it
    // is not const; it takes std::move or a temporary to reach the overload below.
    if (v) {
      D result = std::forward<F>(f)(std::move(self()), *v);
      self() = std::move(result);
    }
    return std::move(self());
  }
  // A value the caller gives up (an element to add, say) is moved into `f`.
  template <class T, class F>
  D&& when_some(std::optional<T>&& v, F&& f) {
    if (v) {
      // The optional itself still holds a value afterwards, but a moved-from one, so the caller
      // should not read it again.
      D result = std::forward<F>(f)(std::move(self()), std::move(*v));
      self() = std::move(result);
    }
    return std::move(self());
  }
  template <class F>
  D&& map(F&& f) {
    // Like when() with a condition that always holds, for a step that picks its own changes or
    // swaps the element for another.
    D result = std::forward<F>(f)(std::move(self()));
    self() = std::move(result);
    return std::move(self());
  }

  // display and direction
  D&& flex() {
    return set([](Style& s) { s.layout.display = Display::Flex; });
  }
  D&& block() {
    return set([](Style& s) { s.layout.display = Display::Block; });
  }
  D&& hidden() {
    return set([](Style& s) { s.layout.display = Display::None; });
  }
  D&& flex_row() {
    // The direction setters also turn on flex display, so they undo an earlier hidden() or
    // block(). hidden() has to come after them to take effect.
    return set([](Style& s) {
      s.layout.display = Display::Flex;
      s.layout.direction = FlexDirection::Row;
    });
  }
  D&& flex_col() {
    return set([](Style& s) {
      s.layout.display = Display::Flex;
      s.layout.direction = FlexDirection::Column;
    });
  }
  D&& flex_row_reverse() {
    return set([](Style& s) {
      s.layout.display = Display::Flex;
      s.layout.direction = FlexDirection::RowReverse;
    });
  }
  D&& flex_col_reverse() {
    return set([](Style& s) {
      s.layout.display = Display::Flex;
      s.layout.direction = FlexDirection::ColumnReverse;
    });
  }
  D&& flex_wrap() {
    // Only the wrap field changes; display stays as it is, so this does not make a box a flex
    // container.
    return set([](Style& s) { s.layout.wrap = FlexWrap::Wrap; });
  }
  D&& flex_nowrap() {
    return set([](Style& s) { s.layout.wrap = FlexWrap::NoWrap; });
  }
  // flex: 1 1 0
  D&& flex_1() {
    return set([](Style& s) {
      s.layout.grow = 1;
      s.layout.shrink = 1;
      // The leading ::ui:: is needed: inside this class the plain name `relative` finds the
      // positioning method below, and `px` the padding one, before the free functions.
      s.layout.basis = ::ui::relative(0);
    });
  }
  D&& flex_auto() {
    return set([](Style& s) {
      s.layout.grow = 1;
      s.layout.shrink = 1;
      s.layout.basis = Length();
    });
  }
  D&& flex_none() {
    return set([](Style& s) {
      // The basis is left alone. After flex_1().flex_none() grow and shrink are 0 but the basis is
      // still the zero fraction that flex_1 set.
      s.layout.grow = 0;
      s.layout.shrink = 0;
    });
  }
  D&& flex_grow(float g = 1) {
    return set([g](Style& s) { s.layout.grow = g; });
  }
  D&& flex_shrink(float k = 1) {
    return set([k](Style& s) { s.layout.shrink = k; });
  }
  D&& flex_shrink_0() { return flex_shrink(0); }
  D&& flex_basis(Length l) {
    return set([l](Style& s) { s.layout.basis = l; });
  }

  // alignment
  D&& items_start() { return align_items(Align::Start); }
  D&& items_end() { return align_items(Align::End); }
  D&& items_center() { return align_items(Align::Center); }
  D&& items_stretch() { return align_items(Align::Stretch); }
  D&& items_baseline() { return align_items(Align::Baseline); }
  D&& align_items(Align a) {
    return set([a](Style& s) { s.layout.align_items = a; });
  }
  D&& self_start() { return align_self(Align::Start); }
  D&& self_end() { return align_self(Align::End); }
  D&& self_center() { return align_self(Align::Center); }
  D&& self_stretch() { return align_self(Align::Stretch); }
  D&& align_self(Align a) {
    return set([a](Style& s) { s.layout.align_self = a; });
  }
  D&& content_start() { return align_content(Align::Start); }
  D&& content_center() { return align_content(Align::Center); }
  D&& content_end() { return align_content(Align::End); }
  D&& content_stretch() { return align_content(Align::Stretch); }
  D&& align_content(Align a) {
    return set([a](Style& s) { s.layout.align_content = a; });
  }
  D&& justify_start() { return justify(Justify::Start); }
  D&& justify_end() { return justify(Justify::End); }
  D&& justify_center() { return justify(Justify::Center); }
  D&& justify_between() { return justify(Justify::SpaceBetween); }
  D&& justify_around() { return justify(Justify::SpaceAround); }
  D&& justify_evenly() { return justify(Justify::SpaceEvenly); }
  D&& justify(Justify j) {
    return set([j](Style& s) { s.layout.justify = j; });
  }
  D&& gap(Length l) {
    return set([l](Style& s) {
      s.layout.gap_row = l;
      s.layout.gap_column = l;
    });
  }
  D&& gap_x(Length l) {
    // Space along x lies between columns, so the x gap is the column gap, and the y gap is the row
    // gap.
    return set([l](Style& s) { s.layout.gap_column = l; });
  }
  D&& gap_y(Length l) {
    return set([l](Style& s) { s.layout.gap_row = l; });
  }

  // sizes
  D&& w(Length l) {
    return set([l](Style& s) { s.layout.width = l; });
  }
  D&& h(Length l) {
    return set([l](Style& s) { s.layout.height = l; });
  }
  D&& size(Length l) {
    return set([l](Style& s) {
      s.layout.width = l;
      s.layout.height = l;
    });
  }
  D&& min_w(Length l) {
    return set([l](Style& s) { s.layout.min_width = l; });
  }
  D&& min_h(Length l) {
    return set([l](Style& s) { s.layout.min_height = l; });
  }
  D&& max_w(Length l) {
    return set([l](Style& s) { s.layout.max_width = l; });
  }
  D&& max_h(Length l) {
    return set([l](Style& s) { s.layout.max_height = l; });
  }
  // The minimum is auto by default, which is not the same as zero: under CSS flexbox rules an auto
  // minimum can stop an item from shrinking below its content, and an explicit zero lifts that.
  D&& min_w_0() { return min_w(::ui::px(0)); }
  D&& min_h_0() { return min_h(::ui::px(0)); }
  D&& w_full() { return w(::ui::relative(1)); }
  D&& h_full() { return h(::ui::relative(1)); }
  D&& size_full() { return size(::ui::relative(1)); }
  D&& w_auto() { return w(Length()); }
  D&& h_auto() { return h(Length()); }
  D&& aspect_ratio(float r) {
    return set([r](Style& s) { s.layout.aspect_ratio = r; });
  }

  // padding and margin
  D&& p(Length l) {
    // Replaces all four edges, so the general call goes before the particular one: p(8 px) then
    // pt(2 px) leaves 2 on top and 8 elsewhere, while the other order leaves 8 all round. The same
    // holds for m(), inset(), border() and rounded().
    return set([l](Style& s) { s.layout.padding = Edges<Length>::all(l); });
  }
  D&& px(Length l) {
    return set([l](Style& s) {
      s.layout.padding.left = l;
      s.layout.padding.right = l;
    });
  }
  D&& py(Length l) {
    return set([l](Style& s) {
      s.layout.padding.top = l;
      s.layout.padding.bottom = l;
    });
  }
  D&& pt(Length l) {
    return set([l](Style& s) { s.layout.padding.top = l; });
  }
  D&& pr(Length l) {
    return set([l](Style& s) { s.layout.padding.right = l; });
  }
  D&& pb(Length l) {
    return set([l](Style& s) { s.layout.padding.bottom = l; });
  }
  D&& pl(Length l) {
    return set([l](Style& s) { s.layout.padding.left = l; });
  }
  D&& m(Length l) {
    return set([l](Style& s) { s.layout.margin = Edges<Length>::all(l); });
  }
  D&& mx(Length l) {
    return set([l](Style& s) {
      s.layout.margin.left = l;
      s.layout.margin.right = l;
    });
  }
  D&& my(Length l) {
    return set([l](Style& s) {
      s.layout.margin.top = l;
      s.layout.margin.bottom = l;
    });
  }
  D&& mt(Length l) {
    return set([l](Style& s) { s.layout.margin.top = l; });
  }
  D&& mr(Length l) {
    return set([l](Style& s) { s.layout.margin.right = l; });
  }
  D&& mb(Length l) {
    return set([l](Style& s) { s.layout.margin.bottom = l; });
  }
  D&& ml(Length l) {
    return set([l](Style& s) { s.layout.margin.left = l; });
  }
  // A default Length is auto, whereas margins start at 0 px, so an auto margin has to be asked
  // for.
  D&& m_auto() { return m(Length()); }
  D&& mx_auto() { return mx(Length()); }
  D&& my_auto() { return my(Length()); }
  D&& ml_auto() { return ml(Length()); }
  D&& mr_auto() { return mr(Length()); }
  D&& mt_auto() { return mt(Length()); }
  D&& mb_auto() { return mb(Length()); }

  // positioning and overflow
  D&& relative() {
    return set([](Style& s) { s.layout.position = Position::Relative; });
  }
  D&& absolute() {
    // The insets are not touched here: an edge that no call sets stays auto.
    return set([](Style& s) { s.layout.position = Position::Absolute; });
  }
  D&& top(Length l) {
    return set([l](Style& s) { s.layout.inset.top = l; });
  }
  D&& right(Length l) {
    return set([l](Style& s) { s.layout.inset.right = l; });
  }
  D&& bottom(Length l) {
    return set([l](Style& s) { s.layout.inset.bottom = l; });
  }
  D&& left(Length l) {
    return set([l](Style& s) { s.layout.inset.left = l; });
  }
  D&& inset(Length l) {
    return set([l](Style& s) { s.layout.inset = Edges<Length>::all(l); });
  }
  D&& overflow_hidden() {
    return set([](Style& s) { s.layout.overflow_x = s.layout.overflow_y = Overflow::Hidden; });
  }
  D&& overflow_x_hidden() {
    return set([](Style& s) { s.layout.overflow_x = Overflow::Hidden; });
  }
  D&& overflow_y_hidden() {
    return set([](Style& s) { s.layout.overflow_y = Overflow::Hidden; });
  }
  D&& overflow_scroll() {
    return set([](Style& s) { s.layout.overflow_x = s.layout.overflow_y = Overflow::Scroll; });
  }
  D&& overflow_x_scroll() {
    return set([](Style& s) { s.layout.overflow_x = Overflow::Scroll; });
  }
  D&& overflow_y_scroll() {
    return set([](Style& s) { s.layout.overflow_y = Overflow::Scroll; });
  }

  // paint
  D&& bg(Rgba c) {
    // The whole background is replaced, so a gradient set earlier goes away; bg_gradient likewise
    // resets the plain colour. The two do not add up.
    return set([c](Style& s) { s.background = Background{c, std::nullopt}; });
  }
  D&& bg_gradient(LinearGradient g) {
    return set([g](Style& s) { s.background = Background{Rgba{}, g}; });
  }
  D&& border(Pixels w) {
    // Sets widths only; colour and dash style are separate fields. Widths are plain pixels, part
    // of the layout style, and cannot be rems or fractions.
    return set([w](Style& s) { s.layout.border = Edges<Pixels>::all(w); });
  }
  D&& border_1() { return border(::ui::px(1)); }
  D&& border_2() { return border(::ui::px(2)); }
  D&& border_t(Pixels w) {
    return set([w](Style& s) { s.layout.border.top = w; });
  }
  D&& border_r(Pixels w) {
    return set([w](Style& s) { s.layout.border.right = w; });
  }
  D&& border_b(Pixels w) {
    return set([w](Style& s) { s.layout.border.bottom = w; });
  }
  D&& border_l(Pixels w) {
    return set([w](Style& s) { s.layout.border.left = w; });
  }
  D&& border_t_1() { return border_t(::ui::px(1)); }
  D&& border_r_1() { return border_r(::ui::px(1)); }
  D&& border_b_1() { return border_b(::ui::px(1)); }
  D&& border_l_1() { return border_l(::ui::px(1)); }
  D&& border_color(Rgba c) {
    return set([c](Style& s) { s.border_color = c; });
  }
  D&& border_dashed() {
    return set([](Style& s) { s.border_style = BorderStyle::Dashed; });
  }
  D&& rounded(Length r) {
    return set([r](Style& s) { s.radii = Corners<Length>::all(r); });
  }
  // The radius is stored as given and is not cut to the box's size here.
  D&& rounded_full() { return rounded(::ui::px(9999)); }
  D&& rounded_tl(Length r) {
    return set([r](Style& s) { s.radii.top_left = r; });
  }
  D&& rounded_tr(Length r) {
    return set([r](Style& s) { s.radii.top_right = r; });
  }
  D&& rounded_br(Length r) {
    return set([r](Style& s) { s.radii.bottom_right = r; });
  }
  D&& rounded_bl(Length r) {
    return set([r](Style& s) { s.radii.bottom_left = r; });
  }
  D&& rounded_t(Length r) {
    return set([r](Style& s) { s.radii.top_left = s.radii.top_right = r; });
  }
  D&& rounded_b(Length r) {
    return set([r](Style& s) { s.radii.bottom_left = s.radii.bottom_right = r; });
  }
  D&& rounded_l(Length r) {
    return set([r](Style& s) { s.radii.top_left = s.radii.bottom_left = r; });
  }
  D&& rounded_r(Length r) {
    return set([r](Style& s) { s.radii.top_right = s.radii.bottom_right = r; });
  }
  D&& shadow(BoxShadow b) {
    // Adds to the shadows already there, while shadows() replaces them. In a recorded style this
    // also adds to whatever the target style holds when it is applied, and adds once more each
    // time it is applied to the same Style.
    return set([b](Style& s) { s.shadows.push_back(b); });
  }
  D&& shadows(std::vector<BoxShadow> v) {
    // Copied, not moved, out of the capture, because a recorded change may be applied many times
    // and must find its list intact.
    return set([v](Style& s) { s.shadows = v; });
  }
  D&& opacity(float o) {
    return set([o](Style& s) { s.opacity = o; });
  }
  D&& invisible() {
    // Differs from hidden(): display and the other layout fields stay as they were.
    return set([](Style& s) { s.visible = false; });
  }
  D&& cursor(CursorStyle c) {
    return set([c](Style& s) { s.cursor = c; });
  }
  D&& cursor_pointer() { return cursor(CursorStyle::PointingHand); }
  D&& cursor_text() { return cursor(CursorStyle::IBeam); }
  D&& cursor_default() { return cursor(CursorStyle::Arrow); }

  // inherited text style
  D&& text_color(Rgba c) {
    return set([c](Style& s) { s.text.color = c; });
  }
  D&& text_size(Pixels p) {
    return set([p](Style& s) {
      s.text.size = p;
      // Pixels and rems are kept exclusive. TextStyle::refine applies rems last, so without this
      // reset text_sm().text_size(px(13)) would still come out at 14 px with a 16 px rem.
      s.text.size_rems.reset();
    });
  }
  D&& text_size(Rems r) {
    return set([r](Style& s) {
      s.text.size_rems = r;
      s.text.size.reset();
    });
  }
  // With a 16 px rem these five steps come to 12, 14, 16, 18 and 20 px, and they follow the rem
  // size when it changes.
  D&& text_xs() { return text_size(rems(0.75f)); }
  D&& text_sm() { return text_size(rems(0.875f)); }
  D&& text_base() { return text_size(rems(1)); }
  D&& text_lg() { return text_size(rems(1.125f)); }
  D&& text_xl() { return text_size(rems(1.25f)); }
  D&& font_family(std::string f) {
    return set([f](Style& s) { s.text.family = f; });
  }
  D&& font_weight(FontWeight w) {
    return set([w](Style& s) { s.text.weight = w; });
  }
  D&& font_bold() { return font_weight(FontWeight::Bold); }
  D&& italic() {
    return set([](Style& s) { s.text.italic = true; });
  }
  D&& line_height(Length l) {
    // A fraction here is of the font size, not of the parent's box: relative(1.5) on 20 px text
    // gives 30 px, while rems(1.5) with a 16 px rem gives 24.
    return set([l](Style& s) { s.text.line_height = l; });
  }
  D&& whitespace_nowrap() {
    return set([](Style& s) { s.text.white_space = WhiteSpace::NoWrap; });
  }
  D&& whitespace_normal() {
    return set([](Style& s) { s.text.white_space = WhiteSpace::Normal; });
  }
  D&& text_ellipsis() {
    // TextStyle already defaults to an ellipsis, so this matters where an inherited text_clip()
    // has to be overridden.
    return set([](Style& s) { s.text.overflow = TextOverflow::Ellipsis; });
  }
  // A line too long for its room is cut at the edge, with no "…".
  D&& text_clip() {
    return set([](Style& s) { s.text.overflow = TextOverflow::Clip; });
  }
  // One line cut with "…".
  D&& truncate() {
    return set([](Style& s) {
      s.text.white_space = WhiteSpace::NoWrap;
      s.text.overflow = TextOverflow::Ellipsis;
      // The two text fields are inherited by children, but overflow belongs to this box's own
      // layout and is not.
      s.layout.overflow_x = s.layout.overflow_y = Overflow::Hidden;
    });
  }
  D&& line_clamp(size_t n) {
    return set([n](Style& s) {
      // White space is not changed, so an earlier or inherited whitespace_nowrap() stays in force.
      s.text.line_clamp = n;
      s.text.overflow = TextOverflow::Ellipsis;
    });
  }
  D&& underline() {
    return set([](Style& s) { s.text.underline = true; });
  }
  D&& line_through() {
    return set([](Style& s) { s.text.strikethrough = true; });
  }
  D&& text_bg(Rgba c) {
    // Goes into the text runs through TextStyle::run and is inherited, unlike bg(), which sets
    // this box's own background.
    return set([c](Style& s) { s.text.background = c; });
  }

 private:
  D& self() { return static_cast<D&>(*this); }
  template <class F>
  D&& set(F&& f) {
    // The setters capture their arguments by value because the function may be stored and run long
    // after the call has returned; a reference to a parameter would dangle by then.
    return with_style(std::forward<F>(f));
  }
};

// A style change recorded for later: hover, active and group-hover styles.
class StyleRefinement : public Styled<StyleRefinement> {
 public:
  template <class F>
  StyleRefinement&& apply_style(F&& f) {
    // Stored as a std::function, so `f` must be copyable, and anything it refers to must outlive
    // this object. Conditions in when() and when_some() are decided now, while recording, and not
    // when the style is applied.
    ops_.emplace_back(std::forward<F>(f));
    return std::move(*this);
  }
  void apply(Style& s) const {
    // Runs the changes in the order they were recorded, over whatever `s` already holds; fields
    // that no change writes keep their values. The list is kept, so one refinement can be applied
    // to many styles.
    for (auto& op : ops_) op(s);
  }
  bool empty() const { return ops_.empty(); }

 private:
  std::vector<std::function<void(Style&)>> ops_;
};

}  // namespace ui

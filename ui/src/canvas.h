/*
 * Lets callers draw custom content through plain functions instead of writing an Element class.
 * Both elements keep a style that the Styled helpers edit, and pass the bounds they are given to
 * the prepaint hook and then the paint hook. Measured also carries a function that computes its
 * content size.
 */
#pragma once
// canvas(): a styled box whose hooks run after layout (prepaint) and at paint, with its bounds.

#include <functional>

#include "ui/src/element.h"
#include "ui/src/style.h"
#include "ui/src/styled.h"

namespace ui {

using CanvasHook = std::function<void(const Bounds&, Window&, App&)>;

class Canvas final : public Element, public Styled<Canvas> {
 public:
  Canvas(CanvasHook prepaint, CanvasHook paint)
      : prepaint_(std::move(prepaint)), paint_(std::move(paint)) {}
  template <class F>
  Canvas&& apply_style(F&& f) {
    // Edits the style in place and returns this same object as an rvalue, so a chain's result must
    // be moved into a value before the temporary ends.
    f(style_);
    return std::move(*this);
  }
  layout::NodeId request_layout(Window& window, App& app) override;
  void prepaint(const Bounds& bounds, Window& window, App& app) override {
    // Hooks are optional, and calling an empty std::function would throw, hence the test here and
    // in the other phases.
    if (prepaint_) prepaint_(bounds, window, app);
  }
  void paint(const Bounds& bounds, Window& window, App& app) override {
    if (paint_) paint_(bounds, window, app);
  }

 private:
  Style style_;
  CanvasHook prepaint_, paint_;
};

inline Canvas canvas(CanvasHook prepaint, CanvasHook paint = {}) {
  return Canvas(std::move(prepaint), std::move(paint));
}

// A leaf sized by `measure` (known and available sizes in, content size out), with hooks.
class Measured final : public Element, public Styled<Measured> {
 public:
  Measured(layout::MeasureFn measure, CanvasHook prepaint, CanvasHook paint)
      : measure_(std::move(measure)), prepaint_(std::move(prepaint)), paint_(std::move(paint)) {}
  template <class F>
  Measured&& apply_style(F&& f) {
    f(style_);
    return std::move(*this);
  }
  layout::NodeId request_layout(Window& window, App& app) override;
  void prepaint(const Bounds& bounds, Window& window, App& app) override {
    if (prepaint_) prepaint_(bounds, window, app);
  }
  void paint(const Bounds& bounds, Window& window, App& app) override {
    if (paint_) paint_(bounds, window, app);
  }

 private:
  Style style_;
  layout::MeasureFn measure_;
  CanvasHook prepaint_, paint_;
};

// With both hooks left out, the element only takes up the measured space.
inline Measured measured(layout::MeasureFn measure, CanvasHook prepaint = {},
                         CanvasHook paint = {}) {
  return Measured(std::move(measure), std::move(prepaint), std::move(paint));
}

}  // namespace ui

#pragma once
// A text leaf: a string laid out with the inherited text style through the window's measurer.

#include <memory>
#include <string>

#include "ui/src/element.h"
#include "ui/src/style.h"
#include "ui/src/text_measurer.h"

namespace ui {

class Text final : public Element {
 public:
  explicit Text(std::string text) : text_(std::move(text)) {}
  layout::NodeId request_layout(Window& window, App& app) override;
  void prepaint(const Bounds& bounds, Window& window, App& app) override;
  void paint(const Bounds& bounds, Window& window, App& app) override;
  const std::shared_ptr<const TextLayout>& text_layout() const { return shaped_; }

 private:
  struct Shared;
  std::string text_;
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<const TextLayout> shaped_;
};

inline Text text(std::string s) { return Text(std::move(s)); }

}  // namespace ui

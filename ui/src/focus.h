#pragma once
// Focus handles: the identity of a focusable element. The focus path is the chain of the
// focused element and its ancestors in the last frame; key contexts are read along it.

#include <cstdint>
#include <memory>

namespace ui {

class Window;
using FocusId = uint64_t;

class FocusHandle {
 public:
  FocusHandle() = default;
  static FocusHandle create();

  FocusId id() const { return cell_ ? *cell_ : 0; }
  explicit operator bool() const { return cell_ != nullptr; }
  bool operator==(const FocusHandle& o) const { return id() == o.id(); }

  void focus(Window& window) const;
  bool is_focused(const Window& window) const;
  // Whether the focused element is this one or inside it.
  bool contains_focused(const Window& window) const;
  // Whether this element is inside the focused one (or is it).
  bool within_focused(const Window& window) const;

 private:
  std::shared_ptr<const FocusId> cell_;
};

}  // namespace ui

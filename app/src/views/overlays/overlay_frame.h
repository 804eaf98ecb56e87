#pragma once
// What the modal overlays share: a dimmed backdrop over the whole window that closes the overlay
// on a left-button press, a centred panel that keeps presses to itself, and its header with the
// title, a one-line description and the close button.
#include "app/src/model/overlay_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace ui {
class FocusHandle;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;
struct Root;

struct OverlayLook {
  std::string name;  // "history": the ids "history", "history-backdrop", "history-close"
  std::string title;
  std::string description;  // none drawn when empty
  float width = 520;
  float top = 80;
  float header_bottom = 10;
  // The larger panels (settings, memory) dim the window more, and settings sits in the middle.
  float backdrop_alpha = 0.25f;
  bool centred = false;
  float height = 0;  // 0: as tall as its content
  float radius = 12;
};

// What closes the overlay, run on the view that draws it.
template <class V>
using ViewClose = std::function<void(V&, ui::Window&, ui::Context<V>&)>;
using OverlayClose = ViewClose<Root>;

// The panel (id `name`, to be filled by the caller) with its header already in it, its close
// button registered in the root's registry and, for a modal overlay, holding the keyboard.
ui::Div overlay_panel(Root& root, const OverlayLook& look, const OverlayClose& close,
                      const ViewColors& c, ui::Context<Root>& cx);
// The same for any view, its close button registered in `controls`; the keyboard is the
// caller's to hold (`overlay_keyboard`). Made for the root and the overlays that are views of
// their own (overlay_frame.cpp names them).
template <class V>
ui::Div overlay_panel(A11yRegistry& controls, const OverlayLook& look,
                      const std::type_identity_t<ViewClose<V>>& close, const ViewColors& c,
                      ui::Context<V>& cx);
// A modal overlay's panel: `overlay_panel` holding the keyboard in the overlay's key context
// (`overlay_keyboard`), where its close action (`close_action`, escape) runs `close`.
template <class V>
ui::Div modal_overlay_panel(A11yRegistry& controls, const OverlayLook& look,
                            const std::type_identity_t<ViewClose<V>>& close, Overlay overlay,
                            std::string_view close_action, const ui::FocusHandle& focus,
                            const ViewColors& c, ui::Context<V>& cx);
// The backdrop holding the finished panel.
template <class V>
ui::AnyElement overlay_backdrop(const OverlayLook& look, ui::Div panel,
                                const std::type_identity_t<ViewClose<V>>& close,
                                const ViewColors& c, ui::Context<V>& cx);

}  // namespace app

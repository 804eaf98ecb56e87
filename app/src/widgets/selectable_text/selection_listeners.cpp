/*
 * Turns mouse and key events into changes of the application's SelectionRegistry. A zero-sized
 * canvas registers the mouse handlers whenever it paints and stores the latest copy callback; its
 * first paint also installs the keystroke interceptor. A press hit-tests the painted regions and
 * sets anchor and head, a drag moves the head alone, and a release ends the drag. Changes show
 * only after a repaint, so the handlers ask for a refresh when the selection may have changed.
 */
#include "app/src/widgets/selectable_text/selection_listeners.h"

#include "app/src/widgets/selectable_text/selection_registry.h"
#include "ui/src/app.h"
#include "ui/src/canvas.h"
#include "ui/src/subscription.h"
#include "ui/src/window.h"

#include <algorithm>

namespace app {

namespace {

// The keys of the selection, installed once per application: Escape drops the selection and
// still reaches the key bindings; Ctrl+C copies it unless a text field has the focus, which
// copies its own selection. The copy goes through the callback of the latest frame.
struct SelectionKeys {
  // Held by pointer so that the interceptor and the global share one slot: assigning through it
  // changes what Ctrl+C calls without installing the interceptor again.
  std::shared_ptr<CopyText> copy = std::make_shared<CopyText>();
  ui::Subscription interceptor;
};

bool is_copy(const ui::Keystroke& k) {
  const ui::Modifiers& m = k.modifiers;
  return k.key == "c" && m.control && !m.alt && !m.shift && !m.platform && !m.function;
}

SelectionKeys& selection_keys(ui::App& app) {
  if (SelectionKeys* keys = app.try_global<SelectionKeys>()) return *keys;
  SelectionKeys keys;
  keys.interceptor = app.intercept_keystrokes(
      [copy = keys.copy](const ui::Keystroke& k, ui::Window& w, ui::App& a) {
        SelectionRegistry& r = selection_registry(a);
        if (!has_text_selection(r)) return false;
        if (k.key == "escape") {
          clear_selection(r);
          w.refresh();
          return false;
        }
        if (!is_copy(k) || w.focused_input_handler() != nullptr || !*copy) return false;
        (*copy)(selected_text(r), w, a);
        return true;
      });
  app.set_global(std::move(keys));
  return app.global<SelectionKeys>();
}

}  // namespace

namespace {

// The byte of a region nearest to a window point, at a character start.
std::size_t index_in(const SelectableRegion& region, ui::Point p) {
  const std::string& text = *region.text;
  std::size_t i =
      region.layout ? region.layout->index_for_point(p - region.bounds.origin) : text.size();
  // A UTF-8 continuation byte has the form 10xxxxxx, so the loop backs up to the character's first
  // byte: in "é" (C3 A9) index 1 becomes 0. The text's end is already a boundary and stays.
  i = std::min(i, text.size());
  while (i > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

bool contains(const ui::Bounds& b, ui::Point p) {
  return p.x >= b.left() && p.x <= b.right() && p.y >= b.top() && p.y <= b.bottom();
}

}  // namespace

void selection_mouse_down(const ui::MouseDownEvent& event, ui::Window& window) {
  SelectionRegistry& r = selection_registry(window.app());
  const bool had = has_text_selection(r);
  // Searched from the last painted back, so that where regions overlap the one painted later wins.
  auto hit = std::find_if(r.regions.rbegin(), r.regions.rend(), [&](const SelectableRegion& g) {
    return window.hitbox_hovered(g.hitbox);
  });
  // Forgotten so that the next frame records the focus in force after this press, instead of
  // dropping the new selection for differing from the old focus.
  r.focus.reset();
  if (hit == r.regions.rend()) {
    clear_selection(r);
    if (had) window.refresh();
    return;
  }
  const std::size_t i = index_in(*hit, event.position);
  if (event.click_count == 1) {
    // Anchor and head are equal here, which counts as no selection until a drag moves the head.
    r.anchor = r.head = SelectionPoint{hit->id, i};
    r.selecting = true;
  } else if (event.click_count == 2) {
    const ui::ByteRange word = word_at(*hit->text, i);
    r.anchor = SelectionPoint{hit->id, word.start};
    r.head = SelectionPoint{hit->id, word.end};
    r.selecting = false;
  } else {
    r.anchor = SelectionPoint{hit->id, 0};
    r.head = SelectionPoint{hit->id, hit->text->size()};
    r.selecting = false;
  }
  window.refresh();
}

void selection_mouse_move(const ui::MouseMoveEvent& event, ui::Window& window) {
  SelectionRegistry& r = selection_registry(window.app());
  if (!r.selecting || !r.anchor || r.regions.empty()) return;
  auto anchor = std::find_if(r.regions.begin(), r.regions.end(),
                             [&](const SelectableRegion& g) { return g.id == r.anchor->id; });
  if (anchor == r.regions.end()) return;
  std::vector<const SelectableRegion*> candidates;
  // Paint order is kept, and the anchor's own region matches, so the list is not empty and front()
  // below is valid.
  for (const SelectableRegion& g : r.regions)
    if (g.group == anchor->group) candidates.push_back(&g);
  const ui::Point p = event.position;
  std::optional<SelectionPoint> head;
  for (const SelectableRegion* g : candidates)
    if (contains(g->bounds, p)) {
      head = SelectionPoint{g->id, index_in(*g, p)};
      break;
    }
  // Outside the candidates' boxes, the last painted one that starts at or above the pointer
  // decides. With boxes at y 0 to 20 and 30 to 50, a pointer at 25 selects to the end of the
  // first, while one at 40 beside the second takes its nearest byte.
  if (!head)
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
      if ((*it)->bounds.top() <= p.y) {
        head = p.y > (*it)->bounds.bottom() ? SelectionPoint{(*it)->id, (*it)->text->size()}
                                            : SelectionPoint{(*it)->id, index_in(**it, p)};
        break;
      }
  if (!head) head = SelectionPoint{candidates.front()->id, 0};
  if (r.head == head) return;
  r.head = std::move(head);
  window.refresh();
}

void selection_mouse_up(ui::Window& window) { selection_registry(window.app()).selecting = false; }

ui::AnyElement install_selection_listeners(CopyText copy) {
  return ui::canvas([copy = std::move(copy)](const ui::Bounds&, ui::Window& window, ui::App& app) {
           *selection_keys(app).copy = copy;
           window.on_mouse_event(
               [](const ui::MouseEvent& ev, ui::DispatchPhase phase, ui::Window& w, ui::App&) {
                 if (const auto* down = std::get_if<ui::MouseDownEvent>(&ev)) {
                   if (phase == ui::DispatchPhase::Bubble && down->button == ui::MouseButton::Left)
                     selection_mouse_down(*down, w);
                 } else if (const auto* move = std::get_if<ui::MouseMoveEvent>(&ev)) {
                   if (phase == ui::DispatchPhase::Bubble && move->dragging())
                     selection_mouse_move(*move, w);
                 } else if (const auto* up = std::get_if<ui::MouseUpEvent>(&ev)) {
                   if (up->button == ui::MouseButton::Left) selection_mouse_up(w);
                 }
               });
         })
      .absolute()
      .size(ui::px(0));
}

}  // namespace app

#pragma once
// The providers overlay: a search over the engine's providers, one row each with its state, and
// for one row at a time the masked key entry with Save and Cancel. It is a view of its own: it
// tracks its own focus handle in the key context "Providers" and registers its controls in the
// window's registry of reachable controls. The providers and the overlay's state live in the
// model and its fields in the root, so the window hands them over before each frame; what the
// person does there it tells the window as an event.
#include "app/src/model/model_records.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// What the overlay shows: the providers that pass the search, in their order, the model's state
// of the overlay, and the root's fields (not kept alive by the overlay: the key field is the only
// place a key is held, and the root drops it).
struct ProvidersShown {
  std::vector<ProviderEntry> visible;
  // The engine lists none at all.
  bool none_listed = false;
  ProvidersPanelState state;
  // The name of the provider whose key is saving.
  std::string saving_name;
  ui::WeakEntity<TextField> search;
  // The key entry's field, while one is open.
  ui::WeakEntity<TextField> key;
};

// Escape, the close button or a press on the backdrop.
struct ProvidersDismissed {};
// A row's "Connect" or "Replace key": its key entry begins.
struct ProviderKeyEntryPressed {
  std::string provider;
};
// The key entry's "Save".
struct ProviderKeySavePressed {};
// The key entry's "Cancel".
struct ProviderKeyCancelPressed {};
using ProvidersEvent = std::variant<ProvidersDismissed, ProviderKeyEntryPressed,
                                    ProviderKeySavePressed, ProviderKeyCancelPressed>;

struct ProvidersOverlay {
  using Event = ProvidersEvent;

  // The window's registry, where the controls are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle, which the keyboard falls back to when there is no field.
  ui::FocusHandle focus = ui::FocusHandle::create();
  ProvidersShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<ProvidersOverlay>& cx);
};

}  // namespace app

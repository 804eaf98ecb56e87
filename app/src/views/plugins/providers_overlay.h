#pragma once
// The providers overlay: a search over the engine's providers, one row each with its state, and
// for one row at a time the masked key entry with Save and Cancel. It is a view of its own: it
// tracks its own focus handle in the key context "Providers" and registers its controls in the
// window's registry of reachable controls, and it holds its search and key fields. The providers
// and the overlay's state live in the model, so the window hands them over before each frame;
// what the person does there (the search typed in too) it tells the window as an event.
#include "app/src/model/model_records.h"
#include "app/src/views/plugins/panel_field.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"

#include <memory>
#include <optional>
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

// What the overlay shows: the providers that pass the search, in their order, and the model's
// state of the overlay.
struct ProvidersShown {
  std::vector<ProviderEntry> visible;
  // The engine lists none at all.
  bool none_listed = false;
  ProvidersPanelState state;
  // The name of the provider whose key is saving.
  std::string saving_name;
};

// Escape (in the search too), the close button or a press on the backdrop.
struct ProvidersDismissed {};
// The search's text, as it is typed.
struct ProvidersQueryTyped {
  std::string query;
};
// Enter in the search.
struct ProvidersSearchSubmitted {};
// A row's "Connect" or "Replace key": its key entry begins.
struct ProviderKeyEntryPressed {
  std::string provider;
};
// The key entry's "Save".
struct ProviderKeySavePressed {};
// Enter in the key entry's field.
struct ProviderKeySubmitted {};
// The key entry's "Cancel", or escape in its field.
struct ProviderKeyCancelPressed {};
using ProvidersEvent =
    std::variant<ProvidersDismissed, ProvidersQueryTyped, ProvidersSearchSubmitted,
                 ProviderKeyEntryPressed, ProviderKeySavePressed, ProviderKeySubmitted,
                 ProviderKeyCancelPressed>;

struct ProvidersOverlay {
  using Event = ProvidersEvent;

  // The window's registry, where the controls are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle, which the keyboard falls back to when there is no field.
  ui::FocusHandle focus = ui::FocusHandle::create();
  // The search while the overlay is open.
  std::optional<PanelField> search;
  // The key entry's masked field while one is open: the only place the application holds a key.
  std::optional<PanelField> key;
  ProvidersShown shown;

  // A fresh, empty search in place of any it had, and no key entry.
  void make_search(ui::Window& window, ui::Context<ProvidersOverlay>& cx);
  // An empty key field for `provider`'s entry, in place of the one typed into before.
  void make_key_field(const std::string& provider, ui::Window& window,
                      ui::Context<ProvidersOverlay>& cx);
  // The window's record as it stands: an overlay closed (none) lets both fields go, and one with
  // no key entry open its key field.
  void set_shown(std::optional<ProvidersShown> s);

  ui::AnyElement render(ui::Window& window, ui::Context<ProvidersOverlay>& cx);
};

}  // namespace app

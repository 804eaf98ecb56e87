/*
 * Runs the providers overlay for the root: opening it with a search, entering a key for one
 * provider, saving it and closing again. Key entry has two halves, key_for in the model and the
 * key field in the view, and most steps here set, check or drop both. Events from the overlay
 * reach on_providers_event, which edits the model or calls the key entry functions;
 * hand_providers_view then copies the result back for drawing. Focus is taken after the fields
 * have changed, since the target is picked from those that exist.
 */
#include "app/src/views/plugins/provider_commands.h"

#include "app/src/core/overlays_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/provider_list.h"
#include "app/src/model/text.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/panel_common.h"
#include "app/src/views/plugins/providers_feature.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

// Besides the model, engine and sender, this frame carries the overlay's slot. The engine is null
// while root.blocking is empty, and the pointer reaches into that optional, so the frame is built
// for each use.
ProvidersFrame providers_frame(Root& root) {
  return {root.model, root.view.overlays.slot(Overlay::Providers),
          root.blocking ? &*root.blocking : nullptr, root.sender};
}

// Runs `change` on the overlay's view, when it has been made.
template <class Change>
void on_view(Root& root, ui::Context<Root>& cx, Change change) {
  // Does nothing when the view does not exist, so closing or cancelling never creates one. Callers
  // that need the view use providers_overlay instead.
  if (const auto& overlay = root.view.overlays.providers.entity)
    overlay->update(cx.app(),
                    [&](ProvidersOverlay& o, ui::Context<ProvidersOverlay>& c) { change(o, c); });
}

}  // namespace

void request_providers(Root& root) {
  ProvidersFrame f = providers_frame(root);
  request_providers(f);
}

// Begins the entry in the model, then puts a new field in the view, then moves the keyboard. Focus
// comes last because providers_focus_target offers the key field only when both the field and
// key_for are there.
void start_provider_key_entry(Root& root, const std::string& id, ui::Window& window,
                              ui::Context<Root>& cx) {
  ProvidersFrame f = providers_frame(root);
  begin_provider_key_entry(f, id);
  // The field the person typed into before goes with whatever was in it.
  providers_overlay(root, window, cx)
      .update(cx.app(), [&](ProvidersOverlay& o, ui::Context<ProvidersOverlay>& c) {
        o.make_key_field(id, window, c);
      });
  // Moves the keyboard from the search, or from an earlier key field, to the field just made.
  take_overlay_focus(root.view.overlays.slot(Overlay::Providers));
  cx.notify();
}

void submit_provider_key(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  ProvidersPanelState& panel = root.model.providers_panel;
  const auto& overlay = root.view.overlays.providers.entity;
  // Without an entry under way, a view or a key field there is nothing to read, so a late submit
  // ends here silently.
  if (!panel.key_for || !overlay || !overlay->read(cx.app()).key) return;
  // Copies the trimmed text out of the field, so the key no longer depends on the field while the
  // command runs. Pasted spaces and line ends around it are dropped, and a field holding just
  // spaces counts as empty.
  const std::string key(
      trim_unicode(text_field_text(overlay->read(cx.app()).key->field, cx.app())));
  if (key.empty()) {
    // The entry stays open with its field, so the person can paste and try again.
    panel.error = "Paste an API key first.";
    cx.notify();
    return;
  }
  // The overlay shows the outcome when it arrives; the command's own answer is not shown.
  (void)dispatch_command(root, command::SaveProviderKey{*panel.key_for, key}, window, cx);
}

// Ends both halves of the entry before asking for focus. With key_for and the field gone, the
// target falls back to the search if there is one.
void cancel_provider_key_entry(Root& root, ui::Context<Root>& cx) {
  root.model.providers_panel.key_for.reset();
  on_view(root, cx, [](ProvidersOverlay& o, auto&) { o.key.reset(); });
  take_overlay_focus(root.view.overlays.slot(Overlay::Providers));
  cx.notify();
  refresh_state(root);
}

void close_providers_state(Root& root) {
  ProvidersFrame f = providers_frame(root);
  close_providers_panel(f);
}

bool hand_providers_view(Root& root, const ui::Entity<ProvidersOverlay>& overlay,
                         ui::Context<Root>& cx) {
  const AppModel& model = root.model;
  // Stays empty for a closed overlay, and set_shown is given that too, so the view learns of the
  // closing as well as of new contents.
  std::optional<ProvidersShown> shown;
  if (model.overlays[Overlay::Providers]) {
    // none_listed looks at the whole provider list, not the filtered one, so the view can tell an
    // empty list from a search without matches.
    shown = ProvidersShown{.none_listed = model.providers.empty(), .state = model.providers_panel};
    // The entries are copied, so the view does not refer into the model after this call.
    for (const ProviderEntry& p : visible_providers(model)) shown->visible.push_back(p);
    if (const auto& saving = model.providers_panel.saving)
      shown->saving_name = provider_display_name(model, *saving);
  }
  return overlay.update(cx.app(), [&](ProvidersOverlay& o, ui::Context<ProvidersOverlay>&) {
    const bool open = shown.has_value();
    o.set_shown(std::move(shown));
    // True only for an open overlay that has its search field; a key field alone is not enough.
    return open && o.search.has_value();
  });
}

namespace {

// Some events go through commands and others edit the model directly; those that change what is
// listed also refresh the root's state. Each alternative of ProvidersEvent needs its overload here
// for std::visit to compile.
void on_providers_event(Root& root, const ProvidersEvent& event, ui::Window& window,
                        ui::Context<Root>& cx) {
  struct Visit : RootEventVisit {
    // A field its overlay has closed on, not yet let go, does nothing.
    bool closed() const { return !root.model.overlays[Overlay::Providers]; }
    void refreshed() const {
      refresh_state(root);
      cx.notify();
    }
    void operator()(const ProvidersDismissed&) const {
      run_root_command(root, command::CloseProviders{}, window, cx);
      cx.notify();
    }
    void operator()(const ProvidersQueryTyped& e) const {
      if (closed()) return;
      root.model.providers_panel.query = e.query;
      refreshed();
    }
    // Enter in the search begins the key entry of the first provider shown that is not connected.
    void operator()(const ProvidersSearchSubmitted&) const {
      if (closed()) return;
      // Follows the filtered order and stops at the first match: with A connected and B and C not,
      // Enter opens the entry for B. When all those shown are connected, no entry begins.
      for (const ProviderEntry& p : visible_providers(root.model))
        if (!p.connected) {
          start_provider_key_entry(root, p.id, window, cx);
          break;
        }
      refreshed();
    }
    void operator()(const ProviderKeyEntryPressed& e) const {
      start_provider_key_entry(root, e.provider, window, cx);
      refresh_state(root);
    }
    void operator()(const ProviderKeySavePressed&) const {
      // A press while a save is under way does not submit again.
      if (!root.model.providers_panel.saving) submit_provider_key(root, window, cx);
      refreshed();
    }
    void operator()(const ProviderKeySubmitted&) const {
      submit_provider_key(root, window, cx);
      refreshed();
    }
    void operator()(const ProviderKeyCancelPressed&) const { cancel_provider_key_entry(root, cx); }
  };
  std::visit(Visit{root, window, cx}, event);
}

}  // namespace

const ui::Entity<ProvidersOverlay>& providers_overlay(Root& root, ui::Window& window,
                                                      ui::Context<Root>& cx) {
  OverlaysState& overlays = root.view.overlays;
  return own_overlay_view(
      overlays, Overlay::Providers, overlays.providers,
      [&] { return ProvidersOverlay{root.view.a11y}; }, on_providers_event, window, cx);
}

// Opening an overlay that is already open with its search keeps that field; otherwise the panel
// state and the search field start fresh together. The providers are asked for again in either
// case.
json::Value run_command(CommandFrame& f, command::OpenProviders&) {
  Root& root = f.root;
  const ui::Entity<ProvidersOverlay>& overlay = providers_overlay(root, f.window, f.cx);
  // Taken before open_overlay, while the flag still tells the earlier state.
  const bool was_open = overlay_open(root, Overlay::Providers);
  open_overlay(f, Overlay::Providers);
  const bool fresh = !was_open || !overlay.read(f.cx.app()).search;
  ProvidersFrame frame = providers_frame(root);
  open_providers_panel(frame, fresh);
  if (fresh)
    overlay.update(f.cx.app(), [&](ProvidersOverlay& o, ui::Context<ProvidersOverlay>& c) {
      o.make_search(f.window, c);
    });
  take_overlay_focus(root.view.overlays.slot(Overlay::Providers));
  request_providers(frame);
  f.cx.notify();
  return ok_result();
}

// Both fields go first, even if the overlay turns out to be closed already; the redraw is asked
// for only if close_overlay changed something.
json::Value run_command(CommandFrame& f, command::CloseProviders&) {
  on_view(f.root, f.cx, [](ProvidersOverlay& o, auto&) {
    o.search.reset();
    o.key.reset();
  });
  if (close_overlay(f.root, Overlay::Providers)) f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SaveProviderKey& c) {
  ProvidersFrame frame = providers_frame(f.root);
  json::Value result = save_provider_key(frame, c.provider, c.key);
  // An error goes back to the caller in the result, with no redraw asked for here.
  if (!result_error(result)) f.cx.notify();
  return result;
}

// Prefers the key field while an entry is under way, then the search, and gives nothing when the
// view or both fields are missing. Checking key_for as well as the field keeps the keyboard from
// going to a field whose entry has ended.
std::optional<ui::FocusHandle> providers_focus_target(const Root& root, const ui::App& app) {
  const auto& overlay = root.view.overlays.providers.entity;
  if (!overlay) return std::nullopt;
  const ProvidersOverlay& o = overlay->read(app);
  // A key field whose entry has closed is let go as the overlay is next handed the model.
  const PanelField* field = o.key && root.model.providers_panel.key_for ? &*o.key
                            : o.search                                  ? &*o.search
                                                                        : nullptr;
  if (!field) return std::nullopt;
  return field->field.read(app).focus_handle;
}

// Hands the engine's answer to the feature with a fresh frame, so it works on the root's present
// state and not on that of the time of asking.
void handle_message(Root& root, message::ProviderAuth& m) {
  ProvidersFrame f = providers_frame(root);
  apply_provider_auth(f, m);
}

}  // namespace app

#pragma once
// The remote-control dialog: the status line, the devices with their Revoke buttons, the pairing
// offer (its token copied, never drawn), Refresh and Pair. It is a view of its own: it tracks its
// own focus handle in the key context "Remote" and registers its buttons in the window's registry
// of reachable controls. The record it shows lives in the model, so the window hands it over
// before each frame; what the person does there (a press of a button, asking to be closed) it
// tells the window as an event.
#include "app/src/model/remote_records.h"
#include "ui/src/element.h"
#include "ui/src/focus.h"

#include <memory>
#include <string>
#include <variant>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// Escape, the close button or a press on the backdrop.
struct RemoteDismissed {};
// "Refresh": the device list asked for again.
struct RemoteRefreshPressed {};
// "Pair this desktop" or "Pair again".
struct RemotePairPressed {};
// A device's "Revoke".
struct RemoteRevokePressed {
  std::string device_id;
};
// "Copy token" of the pairing offer.
struct RemoteCopyTokenPressed {};
using RemoteEvent = std::variant<RemoteDismissed, RemoteRefreshPressed, RemotePairPressed,
                                 RemoteRevokePressed, RemoteCopyTokenPressed>;

struct RemoteOverlay {
  using Event = RemoteEvent;

  // The window's registry, where the buttons are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle: the keyboard moves here when the dialog opens.
  ui::FocusHandle focus = ui::FocusHandle::create();
  // The model's record: the status, the devices and the pairing offer.
  RemoteState shown;

  ui::AnyElement render(ui::Window& window, ui::Context<RemoteOverlay>& cx);
};

}  // namespace app

#pragma once
// The remote-control dialog's body inside the shared frame: the status line, the devices with
// their Revoke buttons, the pairing offer (its token copied, never drawn), Refresh and Pair.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <string>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement remote_items(Root& root, const ViewColors& c, ui::Context<Root>& cx);

}  // namespace app

#pragma once
// Running a command on the root: the one door views, keys and buttons use, and the dispatch
// beneath it.
#include "app/src/model/root_command.h"

#include <utility>

namespace app {

// Carries the command out on the root; never blocks (engine calls go to workers).
json::Value dispatch_command(Root& root, RootCommand command, ui::Window& window,
                             ui::Context<Root>& cx);
// The one way views, keys and buttons run a command: the browser follows the active session
// around it, its notice and its refusal each show once, and the state is refreshed.
void run_root_command(Root& root, RootCommand command, ui::Window& window, ui::Context<Root>& cx);

// What the root's handling of a view's events runs on: a feature's visitor of the events its view
// emits derives from it, and runs its commands through the one door.
struct RootEventVisit {
  Root& root;
  ui::Window& window;
  ui::Context<Root>& cx;
  void run(RootCommand command) const { run_root_command(root, std::move(command), window, cx); }
};

}  // namespace app

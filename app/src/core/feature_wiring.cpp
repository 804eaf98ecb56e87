/*
 * Keeps one table of function pointers for the whole process and forwards the core's calls through
 * it. Dispatch, run and refresh are required: calling one while its pointer is null prints its
 * name and aborts. The page, tab and session hooks are optional, and publishing through a null one
 * does nothing. `wire_features` replaces the whole table, so hooks left null in a later call are
 * dropped too.
 */
#include "app/src/core/feature_wiring.h"

#include "app/src/core/root.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace app {

namespace {

FeatureWiring g_wiring;

// A program that runs a command before the wiring is handed over is built wrong; it stops
// saying so rather than running nothing.
template <class Hook>
Hook wired(Hook hook, const char* name) {
  if (hook) return hook;
  std::fprintf(stderr, "quelvarine-desktop: %s is not wired\n", name);
  std::abort();
}

}  // namespace

void wire_features(const FeatureWiring& wiring) { g_wiring = wiring; }

// Judged by the dispatch pointer alone: a table with other hooks but no dispatch counts as not
// wired.
bool features_wired() { return g_wiring.dispatch != nullptr; }

json::Value dispatch_in_frame(CommandFrame& frame, RootCommand& command) {
  return wired(g_wiring.dispatch, "the command table")(frame, command);
}

json::Value dispatch_command(Root& root, RootCommand command, ui::Window& window,
                             ui::Context<Root>& cx) {
  // The frame carries the command as well, for handlers that need the whole variant and not just
  // their own kind.
  CommandFrame frame{root, window, cx, command};
  return dispatch_in_frame(frame, command);
}

void run_root_command(Root& root, RootCommand command, ui::Window& window, ui::Context<Root>& cx) {
  wired(g_wiring.run, "running a command")(root, std::move(command), window, cx);
}

void refresh_state(Root& root) { wired(g_wiring.refresh, "the refresh")(root); }

void publish_page_load(Root& root, std::uint64_t tab, bool finished, const std::string& url) {
  if (g_wiring.page_load) g_wiring.page_load(root, tab, finished, url);
}

void publish_tabs_changed(Root& root) {
  if (g_wiring.tabs_changed) g_wiring.tabs_changed(root);
}

void publish_page_dialog(Root& root, std::uint64_t tab, bool opened, bool accepted,
                         const std::string& input) {
  if (g_wiring.page_dialog) g_wiring.page_dialog(root, tab, opened, accepted, input);
}

void publish_session_deleted(Root& root, const std::string& session_id) {
  if (g_wiring.session_deleted) g_wiring.session_deleted(root, session_id);
}

}  // namespace app

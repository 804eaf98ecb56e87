#pragma once
// What only the wiring above every feature knows: the handler of each command kind, how a command
// run from the window is carried out around it, what each feature brings up to date after a
// change, who follows the browser's tabs, and what the features let go of when a session is
// deleted. The wiring hands them to the core once, before the first command runs; the core and
// the features call `dispatch_in_frame`, `run_root_command`, `refresh_state` and the `publish_`
// functions, which go through them, so no library below the wiring leaves a name for the wiring
// to fill, and the browser tells of its pages without knowing who listens.
#include "app/src/core/command_frame.h"

#include <cstdint>
#include <string>

namespace app {

struct FeatureWiring {
  json::Value (*dispatch)(CommandFrame& frame, RootCommand& command) = nullptr;
  void (*run)(Root& root, RootCommand command, ui::Window& window, ui::Context<Root>& cx) = nullptr;
  void (*refresh)(Root& root) = nullptr;
  // The browser's events, for whoever follows them (the DevTools clients); none: nobody does.
  void (*page_load)(Root& root, std::uint64_t tab, bool finished, const std::string& url) = nullptr;
  void (*tabs_changed)(Root& root) = nullptr;
  void (*page_dialog)(Root& root, std::uint64_t tab, bool opened, bool accepted,
                      const std::string& input) = nullptr;
  // A session was deleted: what the features keep of it goes (its browser tabs).
  void (*session_deleted)(Root& root, const std::string& session_id) = nullptr;
};

void wire_features(const FeatureWiring& wiring);
// Whether the wiring has been handed over.
bool features_wired();

// A tab's page began (`finished` false) or ended loading `url`.
void publish_page_load(Root& root, std::uint64_t tab, bool finished, const std::string& url);
// The list of tabs, or a tab's address, title or opener, changed.
void publish_tabs_changed(Root& root);
// A tab's page began to show its dialog (`opened`), or its dialog closed, answered OK
// (`accepted`) or not, with the text typed into a prompt.
void publish_page_dialog(Root& root, std::uint64_t tab, bool opened, bool accepted,
                         const std::string& input);
// The session is deleted: the features drop what they keep of it.
void publish_session_deleted(Root& root, const std::string& session_id);

}  // namespace app

#pragma once
// Hands a copy of everything the settings file keeps to the saver thread; the UI thread never
// writes the file itself.
namespace app {

struct Root;

// Without a saver (tests that keep no settings) the copy is dropped.
void save_state(Root& root);

}  // namespace app

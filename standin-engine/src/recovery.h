#pragma once

namespace standin {

struct App;

// A turn that was running when the engine was killed left its answer open and its session
// busy; at start such answers are closed as stopped and their sessions told idle. Returns the
// number of turns closed.
int close_interrupted_turns(App& app);

}  // namespace standin

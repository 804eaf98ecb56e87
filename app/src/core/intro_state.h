#pragma once
// Where the intro is: waiting for its first frame, playing over the whole window, fading out
// above the window, or over. Each play has a number of its own, so that a timer of an earlier
// play, or one firing after the intro ended, changes nothing.
#include <cstdint>

namespace app {

enum class IntroPhase { NotStarted, Play, Leave, Done };

struct IntroRun {
  IntroPhase phase = IntroPhase::Done;
  float leave_seconds = 0;
  std::uint64_t generation = 0;
  bool calm = false;
};

}  // namespace app

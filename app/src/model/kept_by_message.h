#pragma once
// What the window works out once per message (its display rows, its share of the context
// estimate) is kept by message id for as long as it may be shown again. Message ids are unique
// across sessions, so what was kept for a session shown before stays right for it: a person
// going back to a session they just left finds its messages already worked out. Only when a
// cache holds many more messages than the transcript it serves does it start again.

#include <cstddef>

namespace app {

// How many messages of other sessions a cache keeps beside the transcript's own.
inline constexpr std::size_t kKeptOfOtherSessions = 4096;

// Empties `by_id` once it holds more than twice the transcript's `messages` and the messages
// kept of other sessions.
template <class Map>
void forget_other_sessions(Map& by_id, std::size_t messages) {
  if (by_id.size() > 2 * messages + kKeptOfOtherSessions) by_id.clear();
}

}  // namespace app

#pragma once
// What tells whether the active transcript is the one something was drawn from: the model's
// count of its changes in place, beside its storage and length (a transcript replaced or cut
// comes in other storage or at another length even where a count was missed).
#include "app/src/model/transcript.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

struct TranscriptStamp {
  std::uint64_t revision = 0;
  const void* data = nullptr;
  std::size_t size = 0;
  friend bool operator==(const TranscriptStamp&, const TranscriptStamp&) = default;
};

inline TranscriptStamp stamp_of(const std::vector<TranscriptMessage>& transcript,
                                std::uint64_t revision) {
  return {revision, transcript.data(), transcript.size()};
}

}  // namespace app

#pragma once
// What the rail draws from the whole transcript every frame: its context estimate and the files
// it created. Each message's share is kept by id and made again for the messages the model
// says changed; the figures are summed again from a mark near the end, the state before it kept,
// so a part streaming into the newest message costs what that message and the few after the
// mark cost. A change the model did not record, or one before the mark, sums every message
// again from the shares kept.
#include "app/src/model/file_edits.h"
#include "app/src/model/rail_context.h"
#include "app/src/model/transcript_stamp.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace app {

struct AppModel;

class RailTranscript {
 public:
  // Brings the figures up to the model's transcript, with paths relative to `base`.
  void update(const AppModel& model, std::string_view base);
  // pictures × 1500 + characters / 4 over the messages since the last compaction.
  std::uint64_t estimate() const { return estimate_; }
  // The paths the transcript's writes created, as created_file_paths gives them.
  const std::vector<std::string>& created() const { return created_; }

 private:
  struct Share {
    MessageEstimate estimate;
    std::vector<FileWrite> writes;
  };
  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
  };
  // The sums over the messages before the mark.
  struct Before {
    std::size_t count = 0;
    std::string last_id;  // of the message just before the mark, to know it still stands there
    std::uint64_t characters = 0, pictures = 0;
    FirstWrites writes;
  };

  void remake_all(const std::vector<TranscriptMessage>& transcript, std::string_view base);
  // Shares made again for the messages named; the lowest position among them, or nothing when
  // one of them is gone.
  std::optional<std::size_t> remake(const std::vector<TranscriptMessage>& transcript,
                                    const std::vector<std::string_view>& changed,
                                    std::string_view base);
  bool before_stands(const std::vector<TranscriptMessage>& transcript) const;
  // Sums from the mark on; false when a message has no share kept.
  bool sum_after_mark(const std::vector<TranscriptMessage>& transcript);
  // Sums every message, with the mark placed at `mark`.
  void sum_all(const std::vector<TranscriptMessage>& transcript, std::size_t mark);

  std::unordered_map<std::string, Share, IdHash, std::equal_to<>> shares_;
  TranscriptEstimateCache measured_;
  Before before_;
  std::optional<TranscriptStamp> kept_for_;
  std::string base_;
  std::uint64_t estimate_ = 0;
  std::vector<std::string> created_;
};

}  // namespace app

#pragma once
// What the transcript frame keeps across frames: the display rows of each message, made once
// for each version of the message, and what the list's item keys were last made from.
#include "app/src/model/transcript_parts.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

struct TranscriptRowsCache {
  struct Entry {
    std::uint64_t version = 0;
    std::vector<TranscriptRow> rows;  // the message's own rows, its steps named at position 0
  };
  // Looked up by views of ids, without making a string for each look-up.
  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
  };
  std::unordered_map<std::string, Entry, IdHash, std::equal_to<>> by_id;
  // The transcript the list's keys were made from: its storage, length, first and last ids.
  const void* keys_data = nullptr;
  std::size_t keys_size = 0;
  std::string keys_first;
  std::string keys_last;
};

}  // namespace app

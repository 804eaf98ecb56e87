#pragma once
// The agent's memory: search hits, the result of forgetting, and the overview of the store, a
// union tagged by "status" that keeps any other state whole.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct MemoryHit {
  std::string text;
  std::optional<std::string> occurred_at;
  friend bool operator==(const MemoryHit&, const MemoryHit&) = default;
};
QV_DECLARE_RECORD(MemoryHit);

struct MemoryForgetResult {
  std::string query;
  bool dry_run = false;
  std::vector<std::string> memories;
  friend bool operator==(const MemoryForgetResult&, const MemoryForgetResult&) = default;
};
QV_DECLARE_RECORD(MemoryForgetResult);

struct MemoryOverviewBuiltin {
  std::string store;
  MemoryOverviewBuiltinEmbedder embedder;
  std::int64_t records = 0;
  std::int64_t memories = 0;
  std::vector<std::string> rules;
  friend bool operator==(const MemoryOverviewBuiltin&, const MemoryOverviewBuiltin&) = default;
};
QV_DECLARE_RECORD(MemoryOverviewBuiltin);

struct MemoryOverviewExternal {
  std::string message;
  friend bool operator==(const MemoryOverviewExternal&, const MemoryOverviewExternal&) = default;
};
QV_DECLARE_RECORD(MemoryOverviewExternal);

struct MemoryOverviewOff {
  std::string message;
  friend bool operator==(const MemoryOverviewOff&, const MemoryOverviewOff&) = default;
};
QV_DECLARE_RECORD(MemoryOverviewOff);

struct MemoryOverview
    : std::variant<MemoryOverviewBuiltin, MemoryOverviewExternal, MemoryOverviewOff, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(MemoryOverview);

// The body of forgetting memories; `dryRun` only when given.
struct MemoryForgetRequest {
  std::string query;
  std::optional<bool> dry_run;
  friend bool operator==(const MemoryForgetRequest&, const MemoryForgetRequest&) = default;
};
QV_DECLARE_RECORD(MemoryForgetRequest);

inline void write_memory_forget_request(const MemoryForgetRequest& r, std::string& out) {
  records::append_text(r, out);
}

}  // namespace quelvarine

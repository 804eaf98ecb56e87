#include "quelvarine/src/gen/api/memory.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(MemoryHit, field<&MemoryHit::text>("text"), field<&MemoryHit::occurred_at>("occurredAt"));
QV_RECORD(MemoryForgetResult, field<&MemoryForgetResult::query>("query"),
          field<&MemoryForgetResult::dry_run>("dryRun"),
          field<&MemoryForgetResult::memories>("memories"));
QV_RECORD(MemoryOverviewBuiltin, field<&MemoryOverviewBuiltin::store>("store"),
          field<&MemoryOverviewBuiltin::embedder>("embedder"),
          field<&MemoryOverviewBuiltin::records>("records"),
          field<&MemoryOverviewBuiltin::memories>("memories"),
          field<&MemoryOverviewBuiltin::rules>("rules"));
QV_RECORD(MemoryOverviewExternal, field<&MemoryOverviewExternal::message>("message"));
QV_RECORD(MemoryOverviewOff, field<&MemoryOverviewOff::message>("message"));

QV_TAGGED_UNION(MemoryOverview, "status", variant<MemoryOverviewBuiltin>("builtin"),
                variant<MemoryOverviewExternal>("external"), variant<MemoryOverviewOff>("off"));

QV_RECORD(MemoryForgetRequest, field<&MemoryForgetRequest::query>("query"),
          field<&MemoryForgetRequest::dry_run>("dryRun"));

}  // namespace quelvarine

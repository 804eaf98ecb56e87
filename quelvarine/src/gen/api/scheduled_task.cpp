/*
 * Maps the scheduled task structs to their JSON keys, with the three timings joined into one union
 * that the task nests under "spec".
 */
#include "quelvarine/src/gen/api/scheduled_task.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(ScheduledTaskSpecCron, field<&ScheduledTaskSpecCron::expr>("expr"));
QV_RECORD(ScheduledTaskSpecOnce, field<&ScheduledTaskSpecOnce::at>("at"));
QV_RECORD(ScheduledTaskSpecEvery, field<&ScheduledTaskSpecEvery::ms>("ms"));

// {"type":"every","ms":60000} reads as ScheduledTaskSpecEvery with ms 60000, while a "type" of
// "weekly" names no variant and goes whole into Other.
QV_TAGGED_UNION(ScheduledTaskSpec, "type", variant<ScheduledTaskSpecOnce>("once"),
                variant<ScheduledTaskSpecEvery>("every"), variant<ScheduledTaskSpecCron>("cron"));

// nextRun is the one key marked Presence::Nullable; lastRun, also an optional number, is listed
// without it.
QV_RECORD(ScheduledTask, field<&ScheduledTask::id>("id"), field<&ScheduledTask::title>("title"),
          field<&ScheduledTask::prompt>("prompt"), field<&ScheduledTask::directory>("directory"),
          field<&ScheduledTask::agent>("agent"), field<&ScheduledTask::spec>("spec"),
          field<&ScheduledTask::enabled>("enabled"), field<&ScheduledTask::created_at>("createdAt"),
          field<&ScheduledTask::last_run>("lastRun"),
          field<&ScheduledTask::next_run>("nextRun", Presence::Nullable),
          field<&ScheduledTask::run_count>("runCount"),
          field<&ScheduledTask::last_error>("lastError"));

}  // namespace quelvarine

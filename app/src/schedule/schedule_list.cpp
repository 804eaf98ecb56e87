/*
 * Adds schedules to the list and hands out those that are due. Both work out the next run from the
 * schedule's text, which is stored trimmed and parsed again each time it comes due. Nothing is
 * added to the list until the prompt, the time and the next run have all proved good.
 */
#include "app/src/schedule/schedule_list.h"

#include "app/src/model/text.h"
#include "app/src/schedule/schedule_time.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

std::expected<std::string, std::string> insert_schedule(std::vector<Schedule>& list,
                                                        std::string_view at_text,
                                                        std::string_view prompt_text,
                                                        std::string project, std::int64_t now,
                                                        bool utc) {
  const std::string_view prompt = trim_unicode(prompt_text);
  if (prompt.empty()) return std::unexpected("a schedule needs a prompt");
  const std::string_view at = trim_unicode(at_text);
  auto when = parse_cron_expression(at, utc);
  if (!when) return std::unexpected(std::move(when.error()));
  std::int64_t next = 0;
  if (const auto* once = std::get_if<Once>(&*when)) {
    // A one-off up to 60 seconds past is still taken; its run time is then not after `now`, so it
    // is due at once.
    if (once->at < now - 60) return std::unexpected(fmt::format("{} has already passed", at));
    next = once->at;
  } else {
    auto run = next_cron_run(std::get<CronFields>(*when), now, utc);
    if (!run) return std::unexpected(fmt::format("the cron line \"{}\" never runs", at));
    next = *run;
  }
  // With two schedules in the list and `now` at 255, the first id tried is "sched-ff-2". After a
  // removal that id may be in use, so the counter climbs until one is free.
  std::size_t counter = list.size();
  std::string id;
  do {
    id = fmt::format("sched-{:x}-{}", now, counter++);
  } while (std::ranges::find(list, id, &Schedule::id) != list.end());
  list.push_back(
      Schedule{id, std::string(at), std::string(prompt), std::move(project), std::nullopt, next});
  return id;
}

std::vector<Schedule> take_due_schedules(std::vector<Schedule>& list, std::int64_t now, bool utc) {
  std::vector<Schedule> due;
  for (Schedule& s : list) {
    if (!s.next_run || now < *s.next_run) continue;
    s.last_run = now;
    // Cleared first, so that a one-off, or a text that no longer parses, stays without a next run
    // and is not taken again.
    s.next_run.reset();
    if (auto when = parse_cron_expression(s.at, utc))
      if (const auto* cron = std::get_if<CronFields>(&*when))
        s.next_run = next_cron_run(*cron, now, utc);
    due.push_back(s);
  }
  return due;
}

}  // namespace app

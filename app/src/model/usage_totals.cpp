/*
 * Adds up a session's assistant records into its context use, context limit and cost. The sums of
 * the older records stay in the caller's totals between calls. Each call first tests whether those
 * sums still fit the list, extends them to all but the newest sixteen records, and adds the rest
 * to a copy.
 */
#include "app/src/model/usage_totals.h"

#include "quelvarine/src/blocking/records/provider_entry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

namespace {

namespace blocking = quelvarine::blocking;

constexpr std::uint64_t kFallbackContextLimit = 200000;
// The newest records are read again on every read: a turn's reports change them.
constexpr std::size_t kNewestRecords = 16;

std::uint64_t rounded_tokens(const blocking::Tokens& t) {
  const double sum = std::max(t.input + t.output + t.reasoning + t.cache.read + t.cache.write, 0.0);
  const double rounded = std::round(sum);
  // Written as a negation so that NaN takes this branch too: casting NaN, or a value of 2^64 and
  // above, to the integer would be undefined.
  if (!(rounded < 1.8446744073709552e19)) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(rounded);
}

// Adds records [from, to) to `t`, in order, as a read from the first record would.
void add_records(UsageTotals& t, const std::vector<blocking::MessageInfo>& infos, std::size_t from,
                 std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const blocking::MessageInfo& m = infos[i];
    if (m.role != "assistant") continue;
    t.cost += m.cost;
    t.newest_assistant = i;
    // A record without tokens leaves the earlier count standing, so an answer that has only begun
    // does not show an empty context.
    if (const std::uint64_t tokens = rounded_tokens(m.tokens); tokens != 0) {
      t.newest_with_tokens = i;
      t.tokens = tokens;
    }
  }
}

// Tests only the list's address, its size and the id of the last record counted. An older record
// edited in place passes unnoticed.
bool still_holds(const UsageTotals& t, const std::vector<blocking::MessageInfo>& infos) {
  if (t.count == 0) return true;
  return t.list == infos.data() && t.count <= infos.size() && infos[t.count - 1].id == t.last_id;
}

}  // namespace

UsageFigures usage_of(const std::vector<blocking::MessageInfo>* infos,
                      const std::optional<blocking::ProviderList>& providers, UsageTotals* totals) {
  UsageFigures usage{0, kFallbackContextLimit, 0};
  if (!infos || infos->empty()) {
    if (totals) *totals = UsageTotals{};
    return usage;
  }
  UsageTotals local;
  UsageTotals& kept = totals ? *totals : local;
  if (!still_holds(kept, *infos)) kept = UsageTotals{};
  // With 20 records the first 4 are settled; when one more arrives, only record 4 is added to the
  // kept sums. Up to 16 records nothing is settled.
  const std::size_t settled = infos->size() > kNewestRecords ? infos->size() - kNewestRecords : 0;
  if (totals && settled > kept.count) {
    add_records(kept, *infos, kept.count, settled);
    kept.count = settled;
    kept.list = infos->data();
    kept.last_id = (*infos)[settled - 1].id;
  }
  // The newest records go into this copy, never into the kept sums, or the next call would count
  // them twice.
  UsageTotals all = kept;
  add_records(all, *infos, kept.count, infos->size());
  const std::optional<std::size_t> chosen =
      all.newest_with_tokens ? all.newest_with_tokens : all.newest_assistant;
  if (chosen && providers) {
    const blocking::MessageInfo& m = (*infos)[*chosen];
    if (auto limit = blocking::model_context_limit(providers->providers, m.provider_id, m.model_id))
      usage.context_limit = *limit;
  }
  usage.context_tokens = all.newest_with_tokens ? all.tokens : 0;
  usage.session_cost = all.cost;
  return usage;
}

}  // namespace app

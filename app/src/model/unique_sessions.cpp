/*
 * Moves each record into a new list unless one with its id is there already, comparing it with all
 * those kept so far.
 */
#include "app/src/model/unique_sessions.h"

#include <algorithm>
#include <utility>

namespace app {

std::vector<quelvarine::blocking::Session> unique_by_id(
    std::vector<quelvarine::blocking::Session> records) {
  std::vector<quelvarine::blocking::Session> out;
  out.reserve(records.size());
  for (auto& r : records)
    if (std::none_of(out.begin(), out.end(), [&](const auto& kept) { return kept.id == r.id; }))
      out.push_back(std::move(r));
  return out;
}

}  // namespace app

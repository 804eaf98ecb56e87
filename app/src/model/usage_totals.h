#pragma once
// A session's usage figures read from its message records, with the totals of all but its newest
// records kept between reads: a report of one of the newest messages then re-reads only those,
// not the whole session. The figures are the same, to the bit, as a read of every record.
#include "app/src/model/model_records.h"
#include "quelvarine/src/blocking/records/message_info.h"
#include "quelvarine/src/blocking/records/provider.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What records [0, count) of one list add up to. A list that is not the one they were read from,
// or whose record `count - 1` changed its id, reads them again; a record before `count` changed
// in place must `forget_from` its position.
struct UsageTotals {
  std::size_t count = 0;
  const void* list = nullptr;
  std::string last_id;
  double cost = -0.0;
  std::optional<std::size_t> newest_assistant;
  std::optional<std::size_t> newest_with_tokens;
  std::uint64_t tokens = 0;

  void forget_from(std::size_t position) {
    if (position < count) *this = UsageTotals{};
  }
};

// The context used (the newest assistant record that counted tokens), its model's limit and
// the session's cost; `totals`, when given, is brought up to all but the newest records.
UsageFigures usage_of(const std::vector<quelvarine::blocking::MessageInfo>* infos,
                      const std::optional<quelvarine::blocking::ProviderList>& providers,
                      UsageTotals* totals = nullptr);

}  // namespace app

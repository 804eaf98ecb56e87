#pragma once
// Small pure functions the views and the model share: folder names and relative paths, list
// differences, tool-call subjects and names, time and duration labels, data URLs, choices, time.
#include "json/src/value.h"
#include "quelvarine/src/blocking/records/session.h"
#include "quelvarine/src/blocking/transcript/data_url.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace app {

std::string folder_name(std::string_view path);
std::string relative_path(std::string_view path, std::string_view base);
bool path_within(std::string_view path, std::string_view folder);
std::optional<std::filesystem::path> app_folder(
    const std::optional<std::filesystem::path>& executable);
std::optional<std::filesystem::path> choose_working_folder(
    const std::optional<std::filesystem::path>& current,
    const std::optional<std::filesystem::path>& profile,
    const std::optional<std::filesystem::path>& application,
    const std::optional<std::filesystem::path>& system);

struct ListSame {
  friend bool operator==(const ListSame&, const ListSame&) = default;
};
struct ListReset {
  friend bool operator==(const ListReset&, const ListReset&) = default;
};
struct ListSplice {
  std::size_t start = 0;
  std::size_t old_end = 0;
  std::size_t new_count = 0;
  friend bool operator==(const ListSplice&, const ListSplice&) = default;
};
using ListChange = std::variant<ListSame, ListReset, ListSplice>;
// From a list of `old_size` keys to one of `new_size`, where `same(i, j)` tells whether old key
// `i` is new key `j`: the same keys change nothing, another first key (or an empty list on
// either side) starts over, anything else is the run between the keys both lists begin and end
// with, spliced.
template <class Same>
ListChange diff_lists(std::size_t old_size, std::size_t new_size, const Same& same) {
  std::size_t start = 0;
  const std::size_t shorter = std::min(old_size, new_size);
  while (start < shorter && same(start, start)) ++start;
  if (old_size == new_size && start == old_size) return ListSame{};
  if (start == 0) return ListReset{};
  std::size_t suffix = 0;
  while (suffix < shorter - start && same(old_size - 1 - suffix, new_size - 1 - suffix)) ++suffix;
  return ListSplice{start, old_size - suffix, new_size - start - suffix};
}
ListChange diff_string_lists(const std::vector<std::string>& old_list,
                             const std::vector<std::string>& new_list);

std::string tool_call_subject(std::string_view tool, const json::Value& input,
                              std::string_view fallback, std::string_view base);
std::string tool_display_name(std::string_view tool);

// Days are counted in the local calendar, so an evening session reads "Yesterday" only the next
// local day.
std::string relative_time_label(double time, double now);
std::string duration_label(std::uint64_t seconds);

using quelvarine::decode_data_url;
void toggle_choice(std::vector<std::string>& list, const std::string& choice, bool several);
void set_session_revert(std::unordered_map<std::string, quelvarine::blocking::SessionRevert>& map,
                        const std::string& session_id,
                        std::optional<quelvarine::blocking::SessionRevert> revert);
std::vector<quelvarine::blocking::Session> unique_by_id(
    std::vector<quelvarine::blocking::Session> records);
double now_unix_millis();
// Doubles in their total order: -NaN, -inf … -0, +0 … +inf, +NaN.
bool total_order_less(double a, double b);

}  // namespace app

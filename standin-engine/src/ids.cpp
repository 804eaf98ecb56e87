#include "standin-engine/src/ids.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>

namespace standin {

std::int64_t now_ms() {
  // Stamps never repeat: two changes in the same millisecond would otherwise tie, and lists
  // ordered by their time would come back in either order.
  using namespace std::chrono;
  static std::mutex mutex;
  static std::int64_t last = 0;
  const std::int64_t now =
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  std::lock_guard lock(mutex);
  last = std::max(now, last + 1);
  return last;
}

std::string new_id(std::string_view prefix) {
  static std::mutex mutex;
  static std::uint64_t last = 0;
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr std::string_view kAlphabet =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

  std::lock_guard lock(mutex);
  // Twelve bits of counter under the millisecond keep ids made in the same millisecond ordered.
  std::uint64_t stamp = static_cast<std::uint64_t>(now_ms()) << 12;
  last = std::max(stamp, last + 1);
  std::string id = fmt::format("{}_{:014x}", prefix, last);
  for (int i = 0; i < 10; ++i) { id += kAlphabet[random() % kAlphabet.size()]; }
  return id;
}

bool is_safe_id(std::string_view id) {
  if (id.empty() || id.size() > 200) { return false; }
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

}  // namespace standin

#include "quelvarine/src/blocking/json_numbers.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "json/src/value.h"

namespace quelvarine {

namespace {

constexpr double kLargestExactWhole = 9007199254740992.0;  // 2^53

bool normalize_number(json::Value& v) {
  const double x = v.as_f64();
  if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) > kLargestExactWhole) return false;
  if (x >= 0)
    v = json::Value(static_cast<std::uint64_t>(x));
  else
    v = json::Value(static_cast<std::int64_t>(x));
  return true;
}

}  // namespace

void normalize_json_numbers(json::Value& value) { normalize_json_numbers_changed(value); }

bool normalize_json_numbers_changed(json::Value& value) {
  bool changed = false;
  std::vector<json::Value*> pending{&value};
  while (!pending.empty()) {
    json::Value* v = pending.back();
    pending.pop_back();
    if (v->is_f64()) {
      changed |= normalize_number(*v);
    } else if (v->is_array()) {
      for (auto& e : v->as_array()) pending.push_back(&e);
    } else if (v->is_object()) {
      for (auto& m : v->as_object()) pending.push_back(&m.value);
    }
  }
  return changed;
}

}  // namespace quelvarine

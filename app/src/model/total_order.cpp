/*
 * Compares doubles through integer keys made from their bits, which gives NaNs and both zeros a
 * fixed place.
 */
#include "app/src/model/total_order.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace app {

bool total_order_less(double a, double b) {
  auto key = [](double d) {
    std::int64_t bits;
    static_assert(sizeof bits == sizeof d);
    std::memcpy(&bits, &d, sizeof d);
    // Among negative doubles a larger magnitude has larger bits; flipping all but the sign bit
    // reverses them, so -2.0 sorts before -1.0.
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
  };
  return key(a) < key(b);
}

}  // namespace app

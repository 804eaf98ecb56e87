#pragma once
// An order over every double, NaNs included, so that a sort by a number never misbehaves.

namespace app {

// Doubles in their total order: -NaN, -inf … -0, +0 … +inf, +NaN.
bool total_order_less(double a, double b);

}  // namespace app

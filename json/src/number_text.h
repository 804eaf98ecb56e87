#pragma once
// Text forms of numbers shared by the writer and by the reader's error messages.
#include <cstdint>
#include <string>

namespace json {

// Appends the shortest decimal form that reads back as the same double: plain digits for
// decimal exponents -5 to 15 (a whole number keeps ".0": 3.0, 1000000.0), else d.ddde+X /
// d.ddde-X (1e+16, 1e-6, 5e-324). The double must be finite.
void append_f64(std::string& out, double d);
void append_u64(std::string& out, std::uint64_t n);
void append_i64(std::string& out, std::int64_t n);

}  // namespace json

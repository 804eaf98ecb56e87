#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace standin {

// Milliseconds since the Unix epoch, the unit of every time stamp in the records; strictly
// increasing within the process.
std::int64_t now_ms();

// A new identifier "<prefix>_<time-ordered hex><random>": identifiers made later sort after
// earlier ones (also across restarts), and they hold only [A-Za-z0-9_].
std::string new_id(std::string_view prefix);

// True for a non-empty identifier made only of ASCII letters, digits, "-" and "_": the only
// identifiers ever used as a file or folder name.
bool is_safe_id(std::string_view id);

}  // namespace standin

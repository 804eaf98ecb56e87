#pragma once
// The largest single allocation the process made while a call ran, as its allocator saw it: a
// decoder that reserves what a header claims shows there even when it never touches the memory.
#include <cstddef>
#include <functional>

namespace apptest {

// The most bytes one allocation (malloc, calloc or realloc, on any thread) asked for during
// `call`.
std::size_t largest_allocation_during(const std::function<void()>& call);

}  // namespace apptest

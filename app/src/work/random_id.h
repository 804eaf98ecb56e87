#pragma once
// Pieces of random identifiers, for this desktop's remote-control device id: each differs
// between machines, runs and calls.
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// SipHash-1-3 of the message under the key (k0, k1), through OpenSSL's MAC.
std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::string_view message);
// 16 lowercase hexadecimal digits: SipHash-1-3, under a key from the system's random source,
// of the index, the time and the process id.
std::string random_id_chunk(std::uint64_t index);
// 32 lowercase hexadecimal digits: the chunks for 0 and 1.
std::string random_device_id();

}  // namespace app

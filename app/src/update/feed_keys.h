#pragma once
// The Ed25519 public keys a feed's signature must verify against, read from their texts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

using FeedKey = std::array<std::uint8_t, 32>;
// Each text decoded as standard base64; texts that do not decode, or not to exactly 32 bytes,
// are dropped.
std::vector<FeedKey> trusted_feed_keys(const std::vector<std::string>& texts);

}  // namespace app

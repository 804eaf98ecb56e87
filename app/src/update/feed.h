#pragma once
// The signed release feed: where it is, how it is fetched and proved, and the small rules the
// rest of the updates share (versions, acceptable addresses, hexadecimal text).
#include <array>
#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class PackageKind : std::uint8_t { Dmg, Zip, Setup, Deb, TarGz };

struct FeedPackage {
  std::string os;
  std::string arch;
  PackageKind kind = PackageKind::Setup;
  std::string name;
  std::string url;
  std::array<std::uint8_t, 32> sha256{};
  std::uint64_t size = 0;
};

struct FeedRelease {
  std::string version;  // as the feed wrote it, trimmed
  std::optional<std::string> notes;
  std::optional<std::string> page;  // https only
  std::vector<FeedPackage> packages;
};

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  friend auto operator<=>(const Version&, const Version&) = default;
};

inline constexpr std::string_view kUpdateProduct = "quelvarine-desktop";

std::optional<Version> parse_version(std::string_view text);
std::optional<std::string> trimmed_or_none(const std::optional<std::string>& text);
std::string hex_encode(std::string_view bytes);

// The override when it holds more than white space, else KVO_DESKTOP_UPDATE_FEED, else the
// built-in address.
std::string update_feed_url(const std::optional<std::string>& override_url);

// The verification keys, each the 44-character base64 text of a 32-byte Ed25519 public key;
// entries that do not decode to 32 bytes are skipped.
std::vector<std::string> built_in_update_keys();

// Proves and reads a feed body against `keys`; one sentence saying why the feed was not used.
std::expected<FeedRelease, std::string> read_update_feed(std::string_view body,
                                                         const std::vector<std::string>& keys);
// Blocking, on a worker thread: GET the feed (10 s, 5 redirects, at most 1 MiB), then read it.
std::expected<FeedRelease, std::string> fetch_update_feed(
    std::string_view url, const std::vector<std::string>& keys = built_in_update_keys());

}  // namespace app

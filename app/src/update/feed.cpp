/*
 * Fetches a signed JSON release feed, proves it and turns it into checked package data.
 * fetch_update_feed gathers the body under time and size limits and hands it to read_update_feed,
 * which unwraps the envelope, matches a signature against the given keys and only then parses the
 * signed text as a release. Each package must then pass its own checks, or the whole feed is
 * refused. Failures come back as sentences in std::expected. The version, trimming and hex helpers
 * keep no state.
 */
#include "app/src/update/feed.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <memory>

#include "app/src/http/update_http.h"
#include "app/src/model/text.h"
#include "app/src/update/feed_keys.h"
#include "app/src/update/feed_records.h"
#include "app/src/values/app_version.h"
#include "platform/src/env.h"
#include "quelvarine/src/blocking/transcript/data_url.h"

namespace app {

namespace {

// The publisher's address and public key; the private half never leaves the publisher.
constexpr std::string_view kBuiltInFeed =
    "https://downloads.quelvarine.example/releases/desktop/latest.json";
constexpr std::string_view kBuiltInKey = "W5wWgm2toiUUVmUggs/9lRYGK4qExlOm/sLPP2m6mhA=";

constexpr std::size_t kMaxFeedBytes = 1'048'576;
// Inclusive: exactly 4 GiB (2^32 bytes) still passes, which is one more than 32 bits can hold.
constexpr std::uint64_t kMaxPackageSize = 4'294'967'296;

constexpr std::pair<std::string_view, PackageKind> kKinds[] = {
    {"dmg", PackageKind::Dmg}, {"zip", PackageKind::Zip},      {"setup", PackageKind::Setup},
    {"deb", PackageKind::Deb}, {"tar.gz", PackageKind::TarGz},
};

std::string sha256_of(std::string_view bytes) {
  std::string digest(SHA256_DIGEST_LENGTH, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
         reinterpret_cast<unsigned char*>(digest.data()));
  return digest;
}

bool ed25519_verifies(std::string_view key, std::string_view signature, std::string_view data) {
  struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  };
  struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
  };
  std::unique_ptr<EVP_PKEY, KeyFree> pkey(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.data()), key.size()));
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) return false;
  // Ed25519 hashes the message itself, so OpenSSL wants a null digest here and takes the data in
  // one call, not in updates.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                          signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                          data.size()) == 1;
}

// Takes 64 hex digits of either case, with white space around them allowed. Byte i comes from
// characters 2i and 2i + 1, so a text starting "0aff" starts with bytes 10 and 255.
std::optional<std::array<std::uint8_t, 32>> read_digest(std::string_view text) {
  text = trim_unicode(text);
  if (text.size() != 64) return std::nullopt;
  std::array<std::uint8_t, 32> out{};
  for (std::size_t i = 0; i < 32; ++i) {
    const auto [end, error] =
        std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, out[i], 16);
    // from_chars stops without an error at the first character that isn't a digit, so "1g" reads
    // as 1; only the check of the end rejects it.
    if (error != std::errc{} || end != text.data() + 2 * i + 2) return std::nullopt;
  }
  return out;
}

// One good signature is enough, so a feed can carry signatures by several keys. A keyid is the
// lower-case hex SHA-256 of the raw key bytes; it is compared first, so verification runs only for
// a key the signature names. An entry whose base64 doesn't decode is passed over and doesn't spoil
// the others.
bool signed_by_a_key(const FeedEnvelope& envelope, const std::vector<std::string>& keys) {
  const std::vector<FeedKey> trusted = trusted_feed_keys(keys);
  for (const FeedSignature& s : envelope.signatures) {
    const auto sig = quelvarine::decode_base64(trim_unicode(s.sig));
    if (!sig) continue;
    for (const FeedKey& bytes : trusted)
      if (const std::string_view key(reinterpret_cast<const char*>(bytes.data()), bytes.size());
          s.keyid == hex_encode(sha256_of(key)) &&
          ed25519_verifies(key, *sig, envelope.signed_text))
        return true;
  }
  return false;
}

std::expected<FeedPackage, std::string> checked_package(const SignedPackage& p) {
  const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [&](const auto& k) { return k.first == p.kind; });
  if (kind == std::end(kKinds))
    return std::unexpected("The update feed has a package of unknown kind: " + p.kind);
  const auto digest = read_digest(p.sha256);
  if (!digest) return std::unexpected(p.name + ": its SHA-256 is not valid");
  if (!is_allowed_update_url(p.url))
    return std::unexpected(p.name + ": its URL is not HTTPS: " + p.url);
  if (p.size < 1 || p.size > kMaxPackageSize)
    return std::unexpected(p.name + ": its size is not valid: " + std::to_string(p.size));
  return FeedPackage{p.os, p.arch, kind->second, p.name, p.url, *digest, p.size};
}

}  // namespace

// Everything from the first "-" or "+" is dropped, so "v1.2-beta" becomes 1.2.0 and compares equal
// to plain 1.2. Missing parts stay zero; an empty part, a fourth part or a number beyond 64 bits
// gives none.
std::optional<Version> parse_version(std::string_view text) {
  while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  text = text.substr(0, text.find_first_of("-+"));
  std::array<std::uint64_t, 3> parts{};
  for (std::size_t n = 0;; ++n) {
    if (n == parts.size()) return std::nullopt;
    const std::string_view part = text.substr(0, text.find('.'));
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parts[n]);
    if (part.empty() || error != std::errc{} || end != part.data() + part.size())
      return std::nullopt;
    // The last part has no dot after it. For "1." the dot is removed and the next round rejects
    // the empty part that is left.
    if (part.size() == text.size()) break;
    text.remove_prefix(part.size() + 1);
  }
  return Version{parts[0], parts[1], parts[2]};
}

std::optional<std::string> trimmed_or_none(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = trim_unicode(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string hex_encode(std::string_view bytes) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, since a negative char would index outside the digits; 0xAF gives "af".
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::string update_feed_url(const std::optional<std::string>& override_url) {
  if (auto given = trimmed_or_none(override_url)) return *given;
  if (auto env = trimmed_or_none(platform::get_env("KVO_DESKTOP_UPDATE_FEED"))) return *env;
  return std::string(kBuiltInFeed);
}

std::vector<std::string> built_in_update_keys() { return {std::string(kBuiltInKey)}; }

// If every text is dropped the list is empty; no signature can match then, and the feed is
// refused.
std::vector<FeedKey> trusted_feed_keys(const std::vector<std::string>& texts) {
  std::vector<FeedKey> keys;
  for (const std::string& text : texts)
    if (auto bytes = quelvarine::decode_base64(text); bytes && bytes->size() == FeedKey{}.size()) {
      FeedKey& key = keys.emplace_back();
      std::copy(bytes->begin(), bytes->end(), key.begin());
    }
  return keys;
}

std::expected<FeedRelease, std::string> read_update_feed(std::string_view body,
                                                         const std::vector<std::string>& keys) {
  auto envelope = quelvarine::records::read_text<FeedEnvelope>(body);
  if (!envelope)
    return std::unexpected("The update feed is not a signed feed: " + envelope.error().to_string());
  if (!signed_by_a_key(*envelope, keys))
    return std::unexpected("The update feed's signature does not verify; it was not used");
  // This parses the very string whose bytes were verified, so the release is read only after the
  // proof and no re-encoding can come between them.
  auto release = quelvarine::records::read_text<SignedRelease>(envelope->signed_text);
  if (!release)
    return std::unexpected("The update feed's release is not valid: " +
                           release.error().to_string());
  // A good signature shows who signed, not what for: a key may sign feeds of several products.
  if (release->product != kUpdateProduct)
    return std::unexpected("The update feed is for " + release->product + ", not this app");
  const std::string version(trim_unicode(release->version));
  if (!parse_version(version))
    return std::unexpected("The update feed's version is not valid: " + version);
  FeedRelease out{version, trimmed_or_none(release->notes), trimmed_or_none(release->page), {}};
  if (out.page && !out.page->starts_with("https://")) out.page.reset();
  for (const SignedPackage& p : release->files) {
    auto package = checked_package(p);
    if (!package) return std::unexpected(package.error());
    out.packages.push_back(std::move(*package));
  }
  return out;
}

std::expected<FeedRelease, std::string> fetch_update_feed(std::string_view url,
                                                          const std::vector<std::string>& keys) {
  if (!is_allowed_update_url(url))
    return std::unexpected("Unsupported update feed: " + std::string(url));
  std::string body;
  UpdateGet get{.url = std::string(url),
                .headers = {"Accept: application/json", "Cache-Control: no-cache",
                            "User-Agent: " + std::string(kAppUserAgent)},
                .connect_limit = std::chrono::seconds(10),
                .read_limit = std::chrono::seconds(10),
                .total_limit = std::chrono::seconds(10)};
  get.on_answer = [](long status, std::optional<std::uint64_t>) -> std::optional<std::string> {
    if (status >= 400) return "The update feed answered HTTP " + std::to_string(status);
    return std::nullopt;
  };
  get.on_body = [&body](std::string_view piece) -> std::optional<std::string> {
    // The body never passes the limit, so the subtraction can't wrap: with 1,048,000 bytes held, a
    // piece of 576 still fits and one of 577 is refused before it is copied.
    if (piece.size() > kMaxFeedBytes - body.size()) return "The update feed is too large";
    body.append(piece);
    return std::nullopt;
  };
  if (auto done = update_get(get); !done) {
    switch (done.error().kind) {
      case UpdateGetError::Kind::Caller: return std::unexpected(done.error().text);
      case UpdateGetError::Kind::Broken:
        return std::unexpected("Cannot read the update feed: " + done.error().text);
      case UpdateGetError::Kind::Unreached:
        return std::unexpected("Cannot reach the update feed: " + done.error().text);
    }
  }
  return read_update_feed(body, keys);
}

}  // namespace app

/*
 * Makes hexadecimal ids by hashing an index, the time and the process id with SipHash under a
 * random key. Each chunk takes a new key from next_key, packs its message in little-endian order
 * and prints the 64-bit hash. Keys are kept per thread, so no lock is needed.
 */
#include "app/src/work/random_id.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <sys/random.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstring>

namespace app {

namespace {

using Key = std::array<std::uint64_t, 2>;

// One key pair drawn per thread; each hasher raises the first half by one, so no two share a key.
Key next_key() {
  // The initializer runs once in each thread, on its first call; getrandom is asked only when
  // OpenSSL's generator reports failure.
  thread_local Key key = [] {
    Key k{};
    if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), sizeof k) != 1)
      (void)getrandom(k.data(), sizeof k, 0);
    return k;
  }();
  key[0] += 1;
  return key;
}

// Writes the lowest byte first: 0x0102 in 4 bytes gives 02 01 00 00. `bytes` must not exceed the
// width of T, as a shift by the full width is undefined.
template <class T>
void append_le(std::string& out, T value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(value >> (8 * i))));
}

}  // namespace

std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::string_view message) {
  const Key key{k0, k1};
  std::array<unsigned char, 16> key_bytes{};
  // k0 fills bytes 0 to 7 and k1 bytes 8 to 15, lowest byte first; byte 9 is k1 shifted right by
  // 8.
  for (std::size_t i = 0; i < 16; ++i)
    key_bytes[i] = static_cast<unsigned char>(key[i / 8] >> (8 * (i % 8)));
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  EVP_MAC_CTX* ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
  // OpenSSL's defaults are a 16-byte result with 2 and 4 rounds, so all three are set. The
  // parameters point at these locals, which must live until EVP_MAC_init has read them.
  std::size_t size = 8;
  unsigned int c_rounds = 1, d_rounds = 3;
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
      OSSL_PARAM_construct_end(),
  };
  std::array<unsigned char, 8> out{};
  std::size_t written = 0;
  // Stops at the first failure, so a null context reaches none of the calls; both frees below
  // accept null.
  const bool ok =
      ctx != nullptr && EVP_MAC_init(ctx, key_bytes.data(), key_bytes.size(), params) == 1 &&
      EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(message.data()), message.size()) ==
          1 &&
      EVP_MAC_final(ctx, out.data(), &written, out.size()) == 1 && written == out.size();
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  // Without the MAC the key alone is still fresh random bits for this call.
  if (!ok) return key[0] ^ key[1];
  std::uint64_t h = 0;
  for (std::size_t i = 0; i < 8; ++i) h |= std::uint64_t{out[i]} << (8 * i);
  return h;
}

std::string random_id_chunk(std::uint64_t index) {
  const Key key = next_key();
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // A clock before 1970 counts as 0. In 128 bits the product cannot overflow for any 64-bit
  // millisecond count.
  const unsigned __int128 stamp =
      static_cast<unsigned __int128>(ms < 0 ? 0 : static_cast<std::uint64_t>(ms)) * 1000003u;
  std::string message;
  append_le(message, index, 8);
  append_le(message, stamp, 16);
  append_le(message, static_cast<std::uint32_t>(getpid()), 4);
  // Padded with zeros to 16 digits, so a hash of 0x2a gives 000000000000002a and chunks can be
  // joined at a fixed length.
  return fmt::format("{:016x}", siphash13(key[0], key[1], message));
}

// 32 digits; the two indices keep the hashed messages different even within one millisecond.
std::string random_device_id() { return random_id_chunk(0) + random_id_chunk(1); }

}  // namespace app

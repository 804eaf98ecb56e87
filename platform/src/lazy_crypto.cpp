// The crypto library's functions the program calls, under their own names: each opens the library
// at its first call (lazy_library.h) and goes on to the library's own function. Without the
// library every call fails as the library's own failures read (null, or 0 for "not done"), two
// closer to what was asked: a comparison finds its inputs different, and a wipe still wipes.
#include "platform/src/lazy_forward.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

namespace {

// `F` is a plain function type, such as `int(const void*, const void*, size_t)`, and the result is
// a pointer to it. The lookup goes by name alone, so nothing checks `F` against the library: it
// must repeat the header's declaration exactly.
template <class F>
F* real(const char* name) {
  return platform::lazy_function<F>(platform::crypto_library(), name);
}

}  // namespace

// Functions that answer `{}` (null, 0) when the library is missing.
#define QV_LAZY_CRYPTO(result, name, params, args) \
  QV_LAZY_FUNCTION(platform::crypto_library(), {}, result, name, params, args)
// Chiefly for the functions that free something. Doing nothing is enough when the library is
// missing, because the calls that would have made the object have answered null or 0 by then and
// there is nothing to free.
#define QV_LAZY_CRYPTO_VOID(name, params, args) \
  QV_LAZY_PROCEDURE(platform::crypto_library(), name, params, args)

using ConstBytes = const unsigned char*;
using Pkey = EVP_PKEY*;
using Param = OSSL_PARAM;
using Digest = const EVP_MD*;

// Each entry keeps its own static pointer, filled at its first call under the language's
// thread-safe initialization; a null found then stays null, and later calls go straight to the
// fallback. The fallback writes none of the output arguments: without the library `RAND_bytes`
// returns 0 and leaves `buf` as it was, and `EVP_DigestFinal_ex` leaves both `md` and `size`.
// Callers must therefore check the result before they read an output.
QV_LAZY_CRYPTO(int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
QV_LAZY_CRYPTO(int, EVP_EncodeBlock, (unsigned char* to, const unsigned char* from, int n),
               (to, from, n))
QV_LAZY_CRYPTO(Digest, EVP_sha256, (void), ())
QV_LAZY_CRYPTO(unsigned char*, SHA1, (const unsigned char* data, size_t size, unsigned char* md),
               (data, size, md))
QV_LAZY_CRYPTO(unsigned char*, SHA256, (const unsigned char* data, size_t size, unsigned char* md),
               (data, size, md))
QV_LAZY_CRYPTO(EVP_MD_CTX*, EVP_MD_CTX_new, (void), ())
QV_LAZY_CRYPTO_VOID(EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
QV_LAZY_CRYPTO(int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl),
               (ctx, type, impl))
QV_LAZY_CRYPTO(int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* data, size_t count),
               (ctx, data, count))
QV_LAZY_CRYPTO(int, EVP_DigestFinal_ex, (EVP_MD_CTX * ctx, unsigned char* md, unsigned* size),
               (ctx, md, size))
QV_LAZY_CRYPTO(int, EVP_DigestSignInit,
               (EVP_MD_CTX * ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e,
                EVP_PKEY* key),
               (ctx, pctx, type, e, key))
QV_LAZY_CRYPTO(int, EVP_DigestSign,
               (EVP_MD_CTX * ctx, unsigned char* sig, size_t* sig_size, ConstBytes data,
                size_t size),
               (ctx, sig, sig_size, data, size))
QV_LAZY_CRYPTO(int, EVP_DigestVerifyInit,
               (EVP_MD_CTX * ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e,
                EVP_PKEY* key),
               (ctx, pctx, type, e, key))
QV_LAZY_CRYPTO(int, EVP_DigestVerify,
               (EVP_MD_CTX * ctx, ConstBytes sig, size_t sig_size, ConstBytes data, size_t size),
               (ctx, sig, sig_size, data, size))
QV_LAZY_CRYPTO(Pkey, EVP_PKEY_new_raw_public_key,
               (int type, ENGINE* e, const unsigned char* key, size_t size), (type, e, key, size))
QV_LAZY_CRYPTO(int, EVP_PKEY_get_raw_public_key,
               (const EVP_PKEY* key, unsigned char* out, size_t* size), (key, out, size))
QV_LAZY_CRYPTO_VOID(EVP_PKEY_free, (EVP_PKEY * key), (key))
QV_LAZY_CRYPTO(EVP_PKEY_CTX*, EVP_PKEY_CTX_new_id, (int id, ENGINE* e), (id, e))
QV_LAZY_CRYPTO_VOID(EVP_PKEY_CTX_free, (EVP_PKEY_CTX * ctx), (ctx))
QV_LAZY_CRYPTO(int, EVP_PKEY_keygen_init, (EVP_PKEY_CTX * ctx), (ctx))
QV_LAZY_CRYPTO(int, EVP_PKEY_keygen, (EVP_PKEY_CTX * ctx, EVP_PKEY** key), (ctx, key))
QV_LAZY_CRYPTO(EVP_MAC*, EVP_MAC_fetch,
               (OSSL_LIB_CTX * libctx, const char* name, const char* props), (libctx, name, props))
QV_LAZY_CRYPTO_VOID(EVP_MAC_free, (EVP_MAC * mac), (mac))
QV_LAZY_CRYPTO(EVP_MAC_CTX*, EVP_MAC_CTX_new, (EVP_MAC * mac), (mac))
QV_LAZY_CRYPTO_VOID(EVP_MAC_CTX_free, (EVP_MAC_CTX * ctx), (ctx))
QV_LAZY_CRYPTO(int, EVP_MAC_init,
               (EVP_MAC_CTX * ctx, const unsigned char* key, size_t size,
                const OSSL_PARAM params[]),
               (ctx, key, size, params))
QV_LAZY_CRYPTO(int, EVP_MAC_update, (EVP_MAC_CTX * ctx, const unsigned char* data, size_t size),
               (ctx, data, size))
QV_LAZY_CRYPTO(int, EVP_MAC_final,
               (EVP_MAC_CTX * ctx, unsigned char* out, size_t* written, size_t size),
               (ctx, out, written, size))
// An end marker ({}) in place of each parameter: a list of them is then empty.
QV_LAZY_CRYPTO(Param, OSSL_PARAM_construct_size_t, (const char* key, size_t* buf), (key, buf))
QV_LAZY_CRYPTO(Param, OSSL_PARAM_construct_uint, (const char* key, unsigned* buf), (key, buf))
QV_LAZY_CRYPTO(Param, OSSL_PARAM_construct_end, (void), ())

extern "C" int(CRYPTO_memcmp)(const void* a, const void* b, size_t size) {
  // Looked up through the library's own handle, so the name finds the library's function and not
  // this one, which would call itself without end.
  static auto* const function = real<int(const void*, const void*, size_t)>("CRYPTO_memcmp");
  // Written by hand because 0 means "equal" here: the `{}` of the entries above would report any
  // two inputs as the same. The 1 is answered for equal inputs too, so without the library no
  // comparison succeeds.
  if (function == nullptr) return 1;
  return function(a, b, size);
}

extern "C" void(OPENSSL_cleanse)(void* at, size_t size) {
  static auto* const function = real<void(void*, size_t)>("OPENSSL_cleanse");
  // Returning the void call leaves the function here, so the fallback below runs only when there
  // is no library function.
  if (function != nullptr) return function(at, size);
  // Unlike a `memset` of memory that is not read again, `explicit_bzero` is not dropped by the
  // optimizer.
  explicit_bzero(at, size);
}

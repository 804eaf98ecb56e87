#include "platform/src/lazy_library.h"

#include "base/src/immortal.h"

#include <dlfcn.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace platform {

std::expected<void*, std::string> LazyLibrary::handle() {
  std::call_once(once_, [this] {
    // Local: the library's names never stand in for the ones this layer defines.
    handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* why = dlerror();
      error_ = "the library " + file_ + " could not be loaded: " +
               (why != nullptr ? why : "the dynamic loader gave no reason");
      std::fprintf(stderr, "%s\n", error_.c_str());
    } else if (opened_ != nullptr) {
      opened_();
    }
  });
  if (handle_ == nullptr) return std::unexpected(error_);
  return handle_;
}

void* LazyLibrary::function(const char* name) {
  auto opened = handle();
  if (!opened) return nullptr;
  void* address = dlsym(*opened, name);
  if (address == nullptr)
    std::fprintf(stderr, "the library %s has no function %s\n", file_.c_str(), name);
  return address;
}

namespace {

std::optional<std::string> missing(LazyLibrary& library) {
  auto opened = library.handle();
  if (opened) return std::nullopt;
  return opened.error();
}

// A library's soname, as a template argument.
template <std::size_t N>
struct Soname {
  char text[N];
  constexpr Soname(const char (&file)[N]) { std::copy_n(file, N, text); }
};

// Never destroyed: a worker thread may still make a request while the process ends. The value is
// built in place, not const, so it may be changed through what `get` gives.
template <Soname File, void (*Opened)() = nullptr>
LazyLibrary& library() {
  static base::Immortal<LazyLibrary> kept(File.text, Opened);
  return const_cast<LazyLibrary&>(kept.get());
}

// The crypto library, opened by itself or under the HTTP library, tears its state down in an
// exit handler of its own, while the worker threads, which are never joined, may still be inside
// it: the process then died as it ended. Told so before its first use, it keeps its state until
// the process is gone.
void keep_crypto_to_the_end() {
  void* crypto = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
  if (crypto == nullptr) return;
  using Init = int(std::uint64_t, const OPENSSL_INIT_SETTINGS*);
  if (auto* init = reinterpret_cast<Init*>(dlsym(crypto, "OPENSSL_init_crypto")))
    init(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

}  // namespace

LazyLibrary& curl_library() { return library<"libcurl.so.4", keep_crypto_to_the_end>(); }
LazyLibrary& crypto_library() { return library<"libcrypto.so.3", keep_crypto_to_the_end>(); }
LazyLibrary& rsvg_library() { return library<"librsvg-2.so.2">(); }
LazyLibrary& jpeg_library() { return library<"libturbojpeg.so.0">(); }
LazyLibrary& webp_library() { return library<"libwebp.so.7">(); }
LazyLibrary& tiff_library() { return library<"libtiff.so.6">(); }
LazyLibrary& gio_library() { return library<"libgio-2.0.so.0">(); }

std::optional<std::string> curl_missing() { return missing(curl_library()); }
std::optional<std::string> crypto_missing() { return missing(crypto_library()); }
std::optional<std::string> rsvg_missing() { return missing(rsvg_library()); }

}  // namespace platform

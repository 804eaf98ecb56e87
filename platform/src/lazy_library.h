#pragma once
// Shared libraries opened at the first use of one of their functions rather than when the program
// starts. The HTTP library and the crypto library bring some thirty libraries with them, the SVG
// library and the picture decoders a dozen more, and the dynamic loader binding all of them
// before `main` was a quarter of the time to the window's first frame; none of them is needed
// before it.
//
// The program links no such library: the functions it calls are defined by this layer under the
// library's own names (lazy_curl.cpp, lazy_crypto.cpp, lazy_rsvg.cpp, lazy_pictures.cpp), and each
// one opens the library and finds its real function the first time it is called. When the
// library cannot be opened, a function that starts the library's work (a handle made, a digest
// begun, a document or a picture read) answers as the library itself does when it fails, the
// cause is said once on standard error, and `curl_missing`, `crypto_missing` and `rsvg_missing`
// say it for the error a caller shows.
#include <expected>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class LazyLibrary {
 public:
  // `file`: the library's soname, as the dynamic loader looks it up ("libcurl.so.4").
  // `opened`, when given, runs once right after the library is opened, before its first use.
  explicit LazyLibrary(std::string file, void (*opened)() = nullptr)
      : file_(std::move(file)), opened_(opened) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The library opened, at the first call from any thread; why it could not be, else (the same
  // answer for every later call: a library missing at the first use stays missing).
  std::expected<void*, std::string> handle();
  // The address of the function `name` in it; null when the library or the function is missing
  // (said once on standard error with its cause).
  void* function(const char* name);
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  void (*opened_)() = nullptr;
  std::once_flag once_;
  void* handle_ = nullptr;
  std::string error_;
};

// The libraries the program opens on first use; each lives until the process ends.
LazyLibrary& curl_library();
LazyLibrary& crypto_library();
LazyLibrary& rsvg_library();
// The picture decoders': JPEG, WebP and TIFF.
LazyLibrary& jpeg_library();
LazyLibrary& webp_library();
LazyLibrary& tiff_library();
// The desktop's D-Bus client (GIO), for notifications and the file chooser.
LazyLibrary& gio_library();

// Why the HTTP library cannot be used, if it cannot; asks it to be opened.
std::optional<std::string> curl_missing();
// Why the crypto library cannot be used, if it cannot; asks it to be opened.
std::optional<std::string> crypto_missing();
// Why the SVG library cannot be used, if it cannot; asks it to be opened.
std::optional<std::string> rsvg_missing();

// The function `name` of `library` with its declared type, or null.
template <class F>
F* lazy_function(LazyLibrary& library, const char* name) {
  return reinterpret_cast<F*>(library.function(name));
}

}  // namespace platform

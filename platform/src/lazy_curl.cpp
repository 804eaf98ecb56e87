// The HTTP library's functions the program calls, under their own names: each opens the library
// at its first call (lazy_library.h) and goes on to the library's own function. Without the
// library, the calls that make a handle or a list answer null and the others say they failed.
#include "platform/src/lazy_forward.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

// Serves the two variadic functions at the end, which the macros cannot define: their arguments
// have to be taken out by type before they can be passed on.
template <class F>
F* real(const char* name) {
  return platform::lazy_function<F>(platform::curl_library(), name);
}

// A static array, so the pointer the two strerror functions return stays valid for good and, like
// the library's own messages, is not to be freed.
const char kMissing[] = "the HTTP library could not be loaded";

}  // namespace

// The fallback is named for each function because 0 is `CURLE_OK`, `CURLM_OK` and `CURLUE_OK`: a
// general `{}` would report success for a call that did nothing.
#define QV_LAZY_CURL(fallback, result, name, params, args) \
  QV_LAZY_FUNCTION(platform::curl_library(), fallback, result, name, params, args)
#define QV_LAZY_CURL_VOID(name, params, args) \
  QV_LAZY_PROCEDURE(platform::curl_library(), name, params, args)

// Without the library this answers `CURLE_FAILED_INIT`, and `curl_easy_strerror` then gives
// `kMissing` whatever code it is passed, so a caller that prints the message for its error shows
// the real cause.
QV_LAZY_CURL(CURLE_FAILED_INIT, CURLcode, curl_global_init, (long flags), (flags))
QV_LAZY_CURL(nullptr, CURL*, curl_easy_init, (void), ())
QV_LAZY_CURL_VOID(curl_easy_cleanup, (CURL * curl), (curl))
QV_LAZY_CURL(CURLE_FAILED_INIT, CURLcode, curl_easy_perform, (CURL * curl), (curl))
QV_LAZY_CURL_VOID(curl_easy_reset, (CURL * curl), (curl))
QV_LAZY_CURL(kMissing, const char*, curl_easy_strerror, (CURLcode code), (code))
QV_LAZY_CURL(nullptr, char*, curl_easy_escape, (CURL * curl, const char* text, int length),
             (curl, text, length))
QV_LAZY_CURL(CURLE_FAILED_INIT, CURLcode, curl_easy_pause, (CURL * curl, int bitmask),
             (curl, bitmask))
QV_LAZY_CURL_VOID(curl_free, (void* p), (p))
QV_LAZY_CURL(nullptr, curl_slist*, curl_slist_append, (curl_slist * list, const char* data),
             (list, data))
QV_LAZY_CURL_VOID(curl_slist_free_all, (curl_slist * list), (list))
QV_LAZY_CURL(nullptr, CURLM*, curl_multi_init, (void), ())
QV_LAZY_CURL(CURLM_INTERNAL_ERROR, CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
QV_LAZY_CURL(CURLM_INTERNAL_ERROR, CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* curl),
             (multi, curl))
QV_LAZY_CURL(CURLM_INTERNAL_ERROR, CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* curl),
             (multi, curl))
QV_LAZY_CURL(CURLM_INTERNAL_ERROR, CURLMcode, curl_multi_perform, (CURLM * multi, int* running),
             (multi, running))
QV_LAZY_CURL(CURLM_INTERNAL_ERROR, CURLMcode, curl_multi_poll,
             (CURLM * multi, curl_waitfd extra[], unsigned extra_count, int timeout_ms, int* ready),
             (multi, extra, extra_count, timeout_ms, ready))
QV_LAZY_CURL(nullptr, CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued))
QV_LAZY_CURL(nullptr, CURLU*, curl_url, (void), ())
QV_LAZY_CURL_VOID(curl_url_cleanup, (CURLU * url), (url))
QV_LAZY_CURL(CURLUE_OUT_OF_MEMORY, CURLUcode, curl_url_get,
             (CURLU * url, CURLUPart what, char** part, unsigned flags), (url, what, part, flags))
QV_LAZY_CURL(CURLUE_OUT_OF_MEMORY, CURLUcode, curl_url_set,
             (CURLU * url, CURLUPart what, const char* part, unsigned flags),
             (url, what, part, flags))
QV_LAZY_CURL(kMissing, const char*, curl_url_strerror, (CURLUcode code), (code))

// An option takes one argument, of the kind its number tells, and goes on as that kind.
extern "C" CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...) {
  // The type keeps its `...`, since calling a variadic function through a non-variadic type is
  // undefined.
  static auto* const function = real<CURLcode(CURL*, CURLoption, ...)>("curl_easy_setopt");
  if (function == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode code = CURLE_OK;
  // An option's number is the base of its kind plus an index, and the tests rise through the
  // bases, each relying on the lower kinds being ruled out. `CURLOPT_TIMEOUT` (13) is below 10000
  // and is read as a long; `CURLOPT_URL` (10002) is read as an object pointer;
  // `CURLOPT_WRITEFUNCTION` (20011) as a function pointer. The caller must pass exactly that kind:
  // a long option needs a `long`, not an `int`.
  if (option < CURLOPTTYPE_OBJECTPOINT)
    code = function(curl, option, va_arg(args, long));
  else if (option < CURLOPTTYPE_FUNCTIONPOINT)
    code = function(curl, option, va_arg(args, void*));
  else if (option < CURLOPTTYPE_OFF_T)
    code = function(curl, option, va_arg(args, void (*)()));
  else if (option < CURLOPTTYPE_BLOB)
    code = function(curl, option, va_arg(args, curl_off_t));
  else
    code = function(curl, option, va_arg(args, void*));
  // The branches store their result instead of returning it, so that `va_end` is reached whichever
  // one ran.
  va_end(args);
  return code;
}

// Every piece of information is written through the one pointer given.
extern "C" CURLcode(curl_easy_getinfo)(CURL* curl, CURLINFO info, ...) {
  static auto* const function = real<CURLcode(CURL*, CURLINFO, ...)>("curl_easy_getinfo");
  if (function == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  // The kind of `info` decides what this points to, a `long` or a `char*` for instance. The
  // library does the writing, so the type need not be known here; without the library the caller's
  // variable stays unchanged.
  void* out = va_arg(args, void*);
  va_end(args);
  return function(curl, info, out);
}

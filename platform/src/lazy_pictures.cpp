// The picture decoders' functions the program calls, under their own names: each opens its
// library at its first call (lazy_library.h) and goes on to the library's own function. Without
// the library a picture of its kind cannot be read: the calls that begin a reading fail as the
// library's own failures read. The encoders are here too, for the pictures the tests write.
#include "platform/src/lazy_forward.h"

#include <tiffio.h>
#include <turbojpeg.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdarg>

using ScalingFactors = tjscalingfactor*;
using ErrorHandler = TIFFErrorHandler;

// TurboJPEG's int calls answer 0 for success and -1 for failure, so a zero fallback would pass for
// a decoded picture. `tjGetErrorCode` needs care as well: 0 is `TJERR_WARNING`, which tells a
// caller that the picture may still be usable, so it falls back to `TJERR_FATAL`. The calls that
// return a pointer answer null, and `tjGetScalingFactors` then leaves `count` unwritten, so the
// pointer has to be checked before the count is used.
#define QV_LAZY_JPEG(fallback, result, name, params, args) \
  QV_LAZY_FUNCTION(platform::jpeg_library(), fallback, result, name, params, args)
// Failure is not one value across WebP. `WebPInitDecoderConfigInternal` returns 0 when it fails
// and the encoders return a size of 0, but for a `VP8StatusCode` 0 is `VP8_STATUS_OK`, so those
// entries need a real error status. The names ending in `Internal` are the ones the library
// exports: the header's `WebPInitDecoderConfig` and `WebPGetFeatures` are inline and call them
// with the header's ABI version, which is passed on here unchanged.
#define QV_LAZY_WEBP(fallback, result, name, params, args) \
  QV_LAZY_FUNCTION(platform::webp_library(), fallback, result, name, params, args)
// libtiff mixes its conventions too: opening answers null on failure, `TIFFReadRGBAImageOriented`
// 0 and `TIFFWriteScanline` -1. For the two functions that set a handler, null is no sign of
// failure, since the library itself returns the previous handler and that may be null. The field
// functions at the end do not use this macro because they are variadic; they look up the library's
// `va_list` forms under another name and answer 0, "not done", when that is missing.
#define QV_LAZY_TIFF(fallback, result, name, params, args) \
  QV_LAZY_FUNCTION(platform::tiff_library(), fallback, result, name, params, args)

// An entry's result and parameter list are joined into the function type for the lookup, and its
// last list is placed after the pointer to make the call: `tjDestroy` becomes a lookup of
// `int(tjhandle handle)` and then `function(handle)`. The two lists must therefore name the same
// parameters in the same order. The functions without a result use `QV_LAZY_PROCEDURE` directly,
// as they need no fallback. Each group names its own library, so reading a JPEG opens neither the
// WebP nor the TIFF one.
QV_LAZY_JPEG(nullptr, tjhandle, tjInitDecompress, (void), ())
QV_LAZY_JPEG(-1, int, tjDestroy, (tjhandle handle), (handle))
QV_LAZY_JPEG(nullptr, ScalingFactors, tjGetScalingFactors, (int* count), (count))
QV_LAZY_JPEG(-1, int, tjDecompressHeader3,
             (tjhandle handle, const unsigned char* jpeg, unsigned long size, int* width,
              int* height, int* subsampling, int* colorspace),
             (handle, jpeg, size, width, height, subsampling, colorspace))
QV_LAZY_JPEG(-1, int, tjDecompress2,
             (tjhandle handle, const unsigned char* jpeg, unsigned long size, unsigned char* out,
              int width, int pitch, int height, int format, int flags),
             (handle, jpeg, size, out, width, pitch, height, format, flags))
QV_LAZY_JPEG(TJERR_FATAL, int, tjGetErrorCode, (tjhandle handle), (handle))
QV_LAZY_JPEG(nullptr, tjhandle, tjInitCompress, (void), ())
QV_LAZY_JPEG(-1, int, tjCompress2,
             (tjhandle handle, const unsigned char* pixels, int width, int pitch, int height,
              int format, unsigned char** jpeg, unsigned long* size, int subsampling, int quality,
              int flags),
             (handle, pixels, width, pitch, height, format, jpeg, size, subsampling, quality,
              flags))
QV_LAZY_PROCEDURE(platform::jpeg_library(), tjFree, (unsigned char* buffer), (buffer))

QV_LAZY_WEBP(0, int, WebPInitDecoderConfigInternal, (WebPDecoderConfig * config, int version),
             (config, version))
QV_LAZY_WEBP(VP8_STATUS_UNSUPPORTED_FEATURE, VP8StatusCode, WebPGetFeaturesInternal,
             (const uint8_t* data, size_t size, WebPBitstreamFeatures* features, int version),
             (data, size, features, version))
QV_LAZY_WEBP(VP8_STATUS_UNSUPPORTED_FEATURE, VP8StatusCode, WebPDecode,
             (const uint8_t* data, size_t size, WebPDecoderConfig* config), (data, size, config))
QV_LAZY_PROCEDURE(platform::webp_library(), WebPFreeDecBuffer, (WebPDecBuffer * buffer), (buffer))
QV_LAZY_WEBP(0, size_t, WebPEncodeRGBA,
             (const uint8_t* rgba, int width, int height, int stride, float quality, uint8_t** out),
             (rgba, width, height, stride, quality, out))
QV_LAZY_WEBP(0, size_t, WebPEncodeLosslessRGBA,
             (const uint8_t* rgba, int width, int height, int stride, uint8_t** out),
             (rgba, width, height, stride, out))
QV_LAZY_PROCEDURE(platform::webp_library(), WebPFree, (void* p), (p))

QV_LAZY_TIFF(nullptr, TIFF*, TIFFClientOpen,
             (const char* name, const char* mode, thandle_t handle, TIFFReadWriteProc read,
              TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size,
              TIFFMapFileProc map, TIFFUnmapFileProc unmap),
             (name, mode, handle, read, write, seek, close, size, map, unmap))
QV_LAZY_TIFF(nullptr, TIFF*, TIFFClientOpenExt,
             (const char* name, const char* mode, thandle_t handle, TIFFReadWriteProc read,
              TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size,
              TIFFMapFileProc map, TIFFUnmapFileProc unmap, TIFFOpenOptions* options),
             (name, mode, handle, read, write, seek, close, size, map, unmap, options))
QV_LAZY_TIFF(nullptr, TIFFOpenOptions*, TIFFOpenOptionsAlloc, (void), ())
QV_LAZY_PROCEDURE(platform::tiff_library(), TIFFOpenOptionsFree, (TIFFOpenOptions * options),
                  (options))
QV_LAZY_PROCEDURE(platform::tiff_library(), TIFFOpenOptionsSetMaxSingleMemAlloc,
                  (TIFFOpenOptions * options, tmsize_t bytes), (options, bytes))
QV_LAZY_TIFF(nullptr, TIFF*, TIFFOpen, (const char* path, const char* mode), (path, mode))
QV_LAZY_PROCEDURE(platform::tiff_library(), TIFFClose, (TIFF * tiff), (tiff))
QV_LAZY_TIFF(-1, int, TIFFWriteScanline, (TIFF * tiff, void* row, uint32_t at, uint16_t sample),
             (tiff, row, at, sample))
QV_LAZY_TIFF(0, int, TIFFReadRGBAImageOriented,
             (TIFF * tiff, uint32_t width, uint32_t height, uint32_t* raster, int orientation,
              int stop_on_error),
             (tiff, width, height, raster, orientation, stop_on_error))
QV_LAZY_TIFF(nullptr, ErrorHandler, TIFFSetErrorHandler, (TIFFErrorHandler handler), (handler))
QV_LAZY_TIFF(nullptr, ErrorHandler, TIFFSetWarningHandler, (TIFFErrorHandler handler), (handler))

// A field's value is read or written through the arguments that follow its tag, as many as the
// tag has: they go on as they came, to the form of the call that takes them as a list.
#define QV_LAZY_TIFF_FIELDS(name, listed)                                                         \
  extern "C" int(name)(TIFF * tiff, uint32_t tag, ...) {                                          \
    static auto* const function =                                                                 \
        platform::lazy_function<int(TIFF*, uint32_t, va_list)>(platform::tiff_library(), listed); \
    va_list args;                                                                                 \
    va_start(args, tag);                                                                          \
    const int done = function != nullptr ? function(tiff, tag, args) : 0;                         \
    va_end(args);                                                                                 \
    return done;                                                                                  \
  }

QV_LAZY_TIFF_FIELDS(TIFFGetField, "TIFFVGetField")
QV_LAZY_TIFF_FIELDS(TIFFSetField, "TIFFVSetField")

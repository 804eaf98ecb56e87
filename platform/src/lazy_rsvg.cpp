// The SVG library's functions the program calls, under their own names: each opens the library
// at its first call (lazy_library.h) and goes on to the library's own function. No frame needs it
// before the first: the launch play and the window's first frame draw no picture. Without the
// library a document cannot be read, and the error given says why.
#include "platform/src/lazy_library.h"

#include <librsvg/rsvg.h>

namespace {

template <class F>
F* real(const char* name) {
  return platform::lazy_function<F>(platform::rsvg_library(), name);
}

void say_missing(GError** error) {
  const std::optional<std::string> missing = platform::rsvg_missing();
  g_set_error(error, g_quark_from_static_string("quelvarine-lazy-library"), 0, "%s",
              missing.value_or("the SVG library has no such function").c_str());
}

}  // namespace

extern "C" RsvgHandle*(rsvg_handle_new_from_data)(const guint8* data, gsize size, GError** error) {
  static auto* const function =
      real<RsvgHandle*(const guint8*, gsize, GError**)>("rsvg_handle_new_from_data");
  if (function == nullptr) {
    say_missing(error);
    return nullptr;
  }
  return function(data, size, error);
}

extern "C" gboolean(rsvg_handle_render_document)(RsvgHandle* handle, cairo_t* cr,
                                                 const RsvgRectangle* viewport, GError** error) {
  static auto* const function =
      real<gboolean(RsvgHandle*, cairo_t*, const RsvgRectangle*, GError**)>(
          "rsvg_handle_render_document");
  if (function == nullptr) {
    say_missing(error);
    return FALSE;
  }
  return function(handle, cr, viewport, error);
}

extern "C" gboolean(rsvg_handle_get_intrinsic_size_in_pixels)(RsvgHandle* handle, gdouble* width,
                                                              gdouble* height) {
  static auto* const function =
      real<gboolean(RsvgHandle*, gdouble*, gdouble*)>("rsvg_handle_get_intrinsic_size_in_pixels");
  if (function == nullptr) return FALSE;
  return function(handle, width, height);
}

/*
 * Gives the browser section of the configuration its JSON keys, with one table for the section and
 * a shared one for its two origin records.
 */
#include "quelvarine/src/gen/api/config_browser.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// The two origin records share one list of keys.
#define QV_BROWSER_ORIGIN_RECORD(T)                                            \
  QV_RECORD(T, field<&T::access>("access"), field<&T::downloads>("downloads"), \
            field<&T::uploads>("uploads"), field<&T::devtools>("devtools"),    \
            field<&T::review>("review"))
// The shared list takes member pointers from T, so both structs must keep these five member names.
QV_BROWSER_ORIGIN_RECORD(ConfigBrowserDefaultOrigin);
QV_BROWSER_ORIGIN_RECORD(ConfigBrowserOriginsValue);
#undef QV_BROWSER_ORIGIN_RECORD

// Every key here matches its member's name exactly, underscores included.
QV_RECORD(ConfigBrowser, field<&ConfigBrowser::default_origin>("default_origin"),
          field<&ConfigBrowser::origins>("origins"), field<&ConfigBrowser::confirm>("confirm"),
          field<&ConfigBrowser::approval>("approval"), field<&ConfigBrowser::log>("log"),
          field<&ConfigBrowser::fallback>("fallback"),
          field<&ConfigBrowser::fallback_path>("fallback_path"));

}  // namespace quelvarine

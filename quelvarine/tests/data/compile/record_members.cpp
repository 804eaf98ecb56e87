// A record declaration the compiler must refuse when its table leaves out a member of its struct:
// built as it stands it compiles; with one of the QV_LEAVE_OUT_* macros defined it must not.
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/codec.h"

namespace fixture {

struct Plain {
  std::string id;
  double size = 0;
  std::optional<std::string> title;
};

struct Open {
  std::string id;
  quelvarine::records::Map<json::Value> extra;
};

struct Tagged {
  std::string path;
  std::string mime;
};

#ifdef QV_LEAVE_OUT_FIELD
QV_RECORD(Plain, field<&Plain::id>("id"), field<&Plain::size>("size"));
#else
QV_RECORD(Plain, field<&Plain::id>("id"), field<&Plain::size>("size"),
          field<&Plain::title>("title"));
#endif

#ifdef QV_LEAVE_OUT_EXTRA
QV_RECORD(Open, field<&Open::id>("id"));
#else
QV_OPEN_RECORD(Open, extra, field<&Open::id>("id"));
#endif

#ifdef QV_LEAVE_OUT_TABLE_FIELD
QV_RECORD_TABLE(Tagged,
                make_table("Tagged", {field<&Tagged::path>("path")}).with_fixed("type", "file"));
#else
QV_RECORD_TABLE(Tagged,
                make_table("Tagged", {field<&Tagged::path>("path"), field<&Tagged::mime>("mime")})
                    .with_fixed("type", "file"));
#endif

}  // namespace fixture

// The codecs of every open enumeration, instantiated once.
#include "quelvarine/src/gen/api/enums.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

#define QV_ENGINE_OPEN_ENUM_CODECS(T, ...) QV_DEFINE_CODECS(T)
QV_ENGINE_OPEN_ENUMS(QV_ENGINE_OPEN_ENUM_CODECS)
#undef QV_ENGINE_OPEN_ENUM_CODECS

}  // namespace quelvarine

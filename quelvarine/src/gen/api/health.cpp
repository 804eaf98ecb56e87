#include "quelvarine/src/gen/api/health.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(GlobalHealthResponse, field<&GlobalHealthResponse::healthy>("healthy"),
          field<&GlobalHealthResponse::version>("version"));

}  // namespace quelvarine

/*
 * Maps the event envelope to JSON, leaving its payload undecoded.
 */
#include "quelvarine/src/gen/api/wire.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(Wire, field<&Wire::directory>("directory"), field<&Wire::payload>("payload"));

}  // namespace quelvarine

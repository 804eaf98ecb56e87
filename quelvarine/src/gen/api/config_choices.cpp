/*
 * Provides the reading and writing of the two switch-or-value settings.
 */
#include "quelvarine/src/gen/api/config_choices.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_UNTAGGED_UNION(ConfigAutoupdate);
QV_UNTAGGED_UNION(ConfigToolSearch);

}  // namespace quelvarine

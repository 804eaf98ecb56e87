/*
 * Maps a provider and model pair to the keys "providerID" and "modelID", with a capital ID.
 */
#include "quelvarine/src/gen/api/model_ref.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(ModelRef, field<&ModelRef::provider_id>("providerID"),
          field<&ModelRef::model_id>("modelID"));

}  // namespace quelvarine

/*
 * Ties the members of the formatter and language-server entries to their JSON keys and defines the
 * unions those entries sit in.
 */
#include "quelvarine/src/gen/api/config_code_tools.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// The keys match the member names, in the order the struct declares them.
QV_RECORD(ConfigFormatterObjectValue, field<&ConfigFormatterObjectValue::disabled>("disabled"),
          field<&ConfigFormatterObjectValue::command>("command"),
          field<&ConfigFormatterObjectValue::environment>("environment"),
          field<&ConfigFormatterObjectValue::extensions>("extensions"));
QV_UNTAGGED_UNION(ConfigFormatter);
// The environment map is spelled "env" here, while a formatter entry spells its own "environment".
QV_RECORD(ConfigLspObjectValueObject2, field<&ConfigLspObjectValueObject2::command>("command"),
          field<&ConfigLspObjectValueObject2::extensions>("extensions"),
          field<&ConfigLspObjectValueObject2::disabled>("disabled"),
          field<&ConfigLspObjectValueObject2::env>("env"),
          field<&ConfigLspObjectValueObject2::initialization>("initialization"));
QV_RECORD(ConfigLspObjectValueObject, field<&ConfigLspObjectValueObject::disabled>("disabled"));
QV_UNTAGGED_UNION(ConfigLspObjectValue);
QV_UNTAGGED_UNION(ConfigLsp);

}  // namespace quelvarine

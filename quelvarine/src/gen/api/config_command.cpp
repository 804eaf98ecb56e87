/*
 * Ties the members of a configured command to their JSON keys, three of which differ from the
 * member names.
 */
#include "quelvarine/src/gen/api/config_command.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_UNTAGGED_UNION(ConfigCommandValueAllowedTools);

using C = ConfigCommandValue;
// The member is template_ because template is a C++ keyword; the hyphenated keys could not be C++
// names either.
QV_RECORD(ConfigCommandValue, field<&C::template_>("template"),
          field<&C::description>("description"), field<&C::agent>("agent"),
          field<&C::model>("model"), field<&C::subtask>("subtask"), field<&C::plugin>("plugin"),
          field<&C::allowed_tools>("allowed-tools"), field<&C::argument_hint>("argument-hint"),
          field<&C::aliases>("aliases"));

}  // namespace quelvarine

/*
 * Ties each member of Command to its JSON key in one table for the record codec.
 */
#include "quelvarine/src/gen/api/command.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// Three keys differ from their members: allowed_tools is "allowedTools", argument_hint is
// "argumentHint", and template_ is "template", a C++ keyword no member can be named.
QV_RECORD(Command, field<&Command::name>("name"), field<&Command::description>("description"),
          field<&Command::agent>("agent"), field<&Command::model>("model"),
          field<&Command::mcp>("mcp"), field<&Command::skill>("skill"),
          field<&Command::plugin>("plugin"), field<&Command::allowed_tools>("allowedTools"),
          field<&Command::argument_hint>("argumentHint"), field<&Command::aliases>("aliases"),
          field<&Command::subtask>("subtask"), field<&Command::hints>("hints"),
          field<&Command::template_>("template"));

}  // namespace quelvarine

#include "quelvarine/src/blocking/records/agent.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

QV_RECORD(Agent, field<&Agent::name>("name"), field<&Agent::description>("description"),
          field<&Agent::mode>("mode", Presence::Defaulted),
          field<&Agent::hidden>("hidden", Presence::Defaulted));

QV_RECORD(CommandInfo, field<&CommandInfo::name>("name"),
          field<&CommandInfo::description>("description"),
          field<&CommandInfo::argument_hint>("argumentHint"),
          field<&CommandInfo::skill>("skill", Presence::Defaulted),
          field<&CommandInfo::plugin>("plugin"));

}  // namespace quelvarine::blocking

/*
 * Ties the members of AgentModel and Agent to their JSON keys, in tables that the generic record
 * reader and writer walk.
 */
#include "quelvarine/src/gen/api/agent.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(AgentModel, field<&AgentModel::model_id>("modelID"),
          field<&AgentModel::provider_id>("providerID"));

// Keys match byte for byte: this table says topP, where AgentConfig says top_p.
QV_RECORD(Agent, field<&Agent::name>("name"), field<&Agent::description>("description"),
          field<&Agent::mode>("mode"), field<&Agent::native>("native"),
          field<&Agent::hidden>("hidden"), field<&Agent::slim>("slim"),
          field<&Agent::top_p>("topP"), field<&Agent::temperature>("temperature"),
          field<&Agent::color>("color"), field<&Agent::permission>("permission"),
          field<&Agent::model>("model"), field<&Agent::prompt>("prompt"),
          field<&Agent::options>("options"), field<&Agent::steps>("steps"));

}  // namespace quelvarine

/*
 * Lists the JSON keys of an agent's settings and of the two objects that hold such settings by
 * name, sending undeclared keys to the extra map.
 */
#include "quelvarine/src/gen/api/agent_config.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

using A = AgentConfig;
// The 15 fields and the extra map must match the struct's 16 members, or checked_table stops the
// build.
QV_OPEN_RECORD(AgentConfig, extra, field<&A::model>("model"), field<&A::temperature>("temperature"),
               field<&A::top_p>("top_p"), field<&A::prompt>("prompt"), field<&A::tools>("tools"),
               field<&A::disable>("disable"), field<&A::description>("description"),
               field<&A::mode>("mode"), field<&A::hidden>("hidden"), field<&A::slim>("slim"),
               field<&A::options>("options"), field<&A::color>("color"), field<&A::steps>("steps"),
               field<&A::max_steps>("maxSteps"), field<&A::permission>("permission"));
QV_OPEN_RECORD(ConfigMode, extra, field<&ConfigMode::build>("build"),
               field<&ConfigMode::plan>("plan"));
// An agent named "docs" lands in extra, still read as a full AgentConfig.
QV_OPEN_RECORD(ConfigAgent, extra, field<&ConfigAgent::plan>("plan"),
               field<&ConfigAgent::build>("build"), field<&ConfigAgent::general>("general"),
               field<&ConfigAgent::explore>("explore"), field<&ConfigAgent::title>("title"),
               field<&ConfigAgent::summary>("summary"),
               field<&ConfigAgent::compaction>("compaction"));

}  // namespace quelvarine

/*
 * Maps the session status to JSON by its "type" tag; retry alone has a record of its own, so idle
 * and busy are read and written by tag.
 */
#include "quelvarine/src/gen/api/session_status.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(SessionStatusRetry, field<&SessionStatusRetry::attempt>("attempt"),
          field<&SessionStatusRetry::message>("message"), field<&SessionStatusRetry::next>("next"));

QV_TAGGED_UNION(SessionStatus, "type", variant<SessionStatusIdle>("idle"),
                variant<SessionStatusRetry>("retry"), variant<SessionStatusBusy>("busy"));

}  // namespace quelvarine

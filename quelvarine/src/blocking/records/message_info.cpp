/*
 * Ties a message's members, and the token counts nested in it, to the JSON keys of the engine.
 */
#include "quelvarine/src/blocking/records/message_info.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

QV_RECORD(CacheTokens, field<&CacheTokens::read>("read", Presence::Defaulted),
          field<&CacheTokens::write>("write", Presence::Defaulted));

// The object under "cache" is a record of its own, with the keys given for CacheTokens above.
QV_RECORD(Tokens, field<&Tokens::input>("input", Presence::Defaulted),
          field<&Tokens::output>("output", Presence::Defaulted),
          field<&Tokens::reasoning>("reasoning", Presence::Defaulted),
          field<&Tokens::cache>("cache", Presence::Defaulted));

// The optional model has no Defaulted mark and can hold none; the provider and model ids beside it
// are plain texts that start empty.
QV_RECORD(MessageInfo, field<&MessageInfo::id>("id"),
          field<&MessageInfo::session_id>("sessionID", Presence::Defaulted),
          field<&MessageInfo::role>("role", Presence::Defaulted),
          field<&MessageInfo::provider_id>("providerID", Presence::Defaulted),
          field<&MessageInfo::model_id>("modelID", Presence::Defaulted),
          field<&MessageInfo::model>("model"),
          field<&MessageInfo::agent>("agent", Presence::Defaulted),
          field<&MessageInfo::cost>("cost", Presence::Defaulted),
          field<&MessageInfo::tokens>("tokens", Presence::Defaulted));

}  // namespace quelvarine::blocking

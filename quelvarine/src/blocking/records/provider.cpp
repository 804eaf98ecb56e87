/*
 * Ties the provider, model and limit records to their JSON keys, and splits a "provider/model"
 * text into the ModelRef that two of those keys also fill.
 */
#include "quelvarine/src/blocking/records/provider.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

QV_RECORD(ModelLimit, field<&ModelLimit::context>("context", Presence::Defaulted),
          field<&ModelLimit::output>("output", Presence::Defaulted));

QV_RECORD(Model, field<&Model::id>("id", Presence::Defaulted),
          field<&Model::name>("name", Presence::Defaulted),
          field<&Model::limit>("limit", Presence::Defaulted));

QV_RECORD(Provider, field<&Provider::id>("id"), field<&Provider::name>("name", Presence::Defaulted),
          field<&Provider::models>("models", Presence::Defaulted));

// The member is default_ because default is a C++ keyword; the JSON key has no underscore.
QV_RECORD(ProviderList, field<&ProviderList::providers>("providers", Presence::Defaulted),
          field<&ProviderList::default_>("default", Presence::Defaulted));

QV_RECORD(ModelRef, field<&ModelRef::provider_id>("providerID"),
          field<&ModelRef::model_id>("modelID"));

std::optional<ModelRef> parse_model_ref(std::string_view text) {
  auto slash = text.find('/');
  // Both sides need at least one character: "/m" has its slash at 0, and in "p/" the slash at 1 is
  // the last of 2 characters.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == text.size())
    return std::nullopt;
  return ModelRef{std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
}

}  // namespace quelvarine::blocking

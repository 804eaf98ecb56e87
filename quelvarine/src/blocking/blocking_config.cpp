// The blocking client's reads of the engine's configuration: whole, as a JSON value, and only
// the model it names.
#include "json/src/value.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/config_operations.h"
#include "quelvarine/src/gen/api/config.h"

namespace quelvarine {

BlockingResult<json::Value> BlockingClient::blocking_get_config() const {
  return response_to_json_value(config_get(client_));
}

BlockingResult<std::optional<std::string>> BlockingClient::blocking_configured_model() const {
  const json::Value config = TRY(blocking_get_config());
  const json::Value* model = config.is_object() ? config.find("model") : nullptr;
  if (model == nullptr || !model->is_string() || model->as_string().empty()) return std::nullopt;
  return model->as_string();
}

}  // namespace quelvarine

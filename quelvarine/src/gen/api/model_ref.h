#pragma once
// One model of one provider: the model a person's message went to, and the model of a prompt.
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct ModelRef {
  std::string provider_id;
  std::string model_id;
  friend bool operator==(const ModelRef&, const ModelRef&) = default;
};
QV_DECLARE_RECORD(ModelRef);

}  // namespace quelvarine

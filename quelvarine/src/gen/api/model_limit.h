#pragma once
// The numbers of a model: its two limits, and what it costs. The limit record is shared by a
// model of the engine's answers and a model of the provider configuration; the two cost shapes
// differ: the configuration's keys are snake_case with flat cache figures, the answer's cost past
// 200K tokens nests its cache figures.
#include <optional>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/message_assistant.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct ProviderConfigModelsValueLimit {
  double context = 0;
  double output = 0;
  friend bool operator==(const ProviderConfigModelsValueLimit&,
                         const ProviderConfigModelsValueLimit&) = default;
};
QV_DECLARE_RECORD(ProviderConfigModelsValueLimit);

struct ProviderConfigModelsValueCostContextOver200k {
  double input = 0;
  double output = 0;
  std::optional<double> cache_read;
  std::optional<double> cache_write;
  friend bool operator==(const ProviderConfigModelsValueCostContextOver200k&,
                         const ProviderConfigModelsValueCostContextOver200k&) = default;
};
QV_DECLARE_RECORD(ProviderConfigModelsValueCostContextOver200k);

struct ProviderConfigModelsValueCost {
  double input = 0;
  double output = 0;
  std::optional<double> cache_read;
  std::optional<double> cache_write;
  std::optional<ProviderConfigModelsValueCostContextOver200k> context_over_200k;
  friend bool operator==(const ProviderConfigModelsValueCost&,
                         const ProviderConfigModelsValueCost&) = default;
};
QV_DECLARE_RECORD(ProviderConfigModelsValueCost);

// What kinds of input and output a configured model takes and gives.
struct ProviderConfigModelsValueModalities {
  std::vector<ProviderConfigModelsValueModalitiesInputItem> input;
  std::vector<ProviderConfigModelsValueModalitiesInputItem> output;
  friend bool operator==(const ProviderConfigModelsValueModalities&,
                         const ProviderConfigModelsValueModalities&) = default;
};
QV_DECLARE_RECORD(ProviderConfigModelsValueModalities);

struct ModelCostExperimentalOver200K {
  double input = 0;
  double output = 0;
  AssistantMessageTokensCache cache;
  friend bool operator==(const ModelCostExperimentalOver200K&,
                         const ModelCostExperimentalOver200K&) = default;
};
QV_DECLARE_RECORD(ModelCostExperimentalOver200K);

}  // namespace quelvarine

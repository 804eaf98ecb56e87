#pragma once
// What the model picker lists for a query: the matching models in list order, each run of one
// provider under a header naming it.
#include "app/src/model/model_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// `query` is already lower-cased; an empty one matches every model.
bool model_matches_query(std::string_view query, const ModelEntry& model);

struct ModelPickerRow {
  // A provider header when `model` is absent.
  std::string provider;
  const ModelEntry* model = nullptr;
  bool selected = false;
};

// The rows for the query as typed (trimmed and lower-cased here); `selected` is the session's
// model key. No rows means "No models match.".
std::vector<ModelPickerRow> model_picker_rows(const std::vector<ModelEntry>& models,
                                              std::string_view typed,
                                              const std::optional<std::string>& selected);

}  // namespace app

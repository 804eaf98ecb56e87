/*
 * Filters the models by what was typed and lays them out as rows under provider headings. The
 * typed text is trimmed and lower-cased once, before the matching.
 */
#include "app/src/model/model_picker.h"

#include "app/src/model/text.h"

namespace app {

namespace {

std::string picker_query(std::string_view typed) { return lower_unicode(trim_unicode(typed)); }

}  // namespace

bool model_matches_query(std::string_view query, const ModelEntry& model) {
  if (query.empty()) return true;
  for (const std::string* field : {&model.name, &model.provider, &model.id})
    if (lower_unicode(*field).find(query) != std::string::npos) return true;
  return false;
}

std::vector<ModelPickerRow> model_picker_rows(const std::vector<ModelEntry>& models,
                                              std::string_view typed,
                                              const std::optional<std::string>& selected) {
  const std::string query = picker_query(typed);
  std::vector<ModelPickerRow> rows;
  const std::string* last_provider = nullptr;
  for (const auto& model : models) {
    if (!model_matches_query(query, model)) continue;
    // A heading comes when the provider differs from that of the last model shown, so filtered-out
    // models leave no empty heading.
    if (!last_provider || *last_provider != model.provider)
      rows.push_back({model.provider, nullptr, false});
    last_provider = &model.provider;
    // The row points into `models`, which must outlive the rows.
    rows.push_back({model.provider, &model, selected && *selected == model.id});
  }
  return rows;
}

}  // namespace app

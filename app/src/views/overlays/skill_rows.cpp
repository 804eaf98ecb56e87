/*
 * Filters the skills by typed text and draws a row for each one shown.
 */
#include "app/src/views/overlays/skill_rows.h"

#include "app/src/model/app_model.h"
#include "app/src/model/list_filters.h"
#include "app/src/model/text.h"
#include "app/src/views/plugins/panel_controls.h"
#include "ui/src/ui.h"

#include <string>

namespace app {

std::vector<std::reference_wrapper<const SkillEntry>> visible_skills(
    const std::vector<SkillEntry>& skills, std::string_view filter) {
  // Prepared once here, before the loop, rather than again for each skill.
  const std::string query = lower_unicode(trim_unicode(filter));
  // These refer into `skills`, so the result must be dropped before that vector is changed or
  // destroyed.
  std::vector<std::reference_wrapper<const SkillEntry>> out;
  for (const SkillEntry& skill : skills)
    if (skill_matches_query(query, skill)) out.emplace_back(skill);
  return out;
}

// `n` counts the rows drawn, not the unfiltered list; otherwise a filtered list could start with a
// rule.
ui::AnyElement skill_row(const SkillEntry& skill, std::size_t n, const ViewColors& c) {
  return ui::div()
      .id("skill-" + skill.name)
      .flex()
      .flex_none()
      .items_center()
      .min_h(ui::px(40))
      .px(ui::px(12))
      .py(ui::px(6))
      .when(n > 0,
            [&](ui::Div d) { return std::move(d).border_t_1().border_color(c.border_subtle); })
      .child(name_and_line("/" + skill.name, skill.description, c.muted_text, c));
}

}  // namespace app

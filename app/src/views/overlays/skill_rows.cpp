#include "app/src/views/overlays/skill_rows.h"

#include "app/src/model/app_model.h"
#include "app/src/model/text.h"
#include "ui/src/ui.h"

#include <string>

namespace app {

namespace {

ui::AnyElement name_and_description(const std::string& name, const std::string& description,
                                    const ViewColors& c) {
  return ui::div()
      .flex()
      .flex_col()
      .flex_1()
      .min_w(ui::px(0))
      .gap(ui::px(1))
      .child(ui::div()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_size(c.text_size(13))
                 .text_color(c.text)
                 .child(ui::text(name)))
      .when(!description.empty(), [&](ui::Div d) {
        return std::move(d).child(ui::div()
                                      .overflow_hidden()
                                      .whitespace_nowrap()
                                      .text_ellipsis()
                                      .text_size(c.text_size(12))
                                      .text_color(c.muted_text)
                                      .child(ui::text(description)));
      });
}

}  // namespace

std::vector<std::reference_wrapper<const SkillEntry>> visible_skills(
    const std::vector<SkillEntry>& skills, std::string_view filter) {
  const std::string query = lower_unicode(trim_unicode(filter));
  std::vector<std::reference_wrapper<const SkillEntry>> out;
  for (const SkillEntry& skill : skills) {
    if (query.empty() || lower_unicode(skill.name).find(query) != std::string::npos ||
        lower_unicode(skill.description).find(query) != std::string::npos)
      out.emplace_back(skill);
  }
  return out;
}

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
      .child(name_and_description(skill.name, skill.description, c));
}

}  // namespace app

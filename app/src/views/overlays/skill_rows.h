#pragma once
// The skills of the plugins and skills overlay: which pass its filter, and the row of each.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <functional>
#include <string_view>
#include <vector>

namespace app {

struct SkillEntry;

// The skills whose lower-cased name or description holds the trimmed, lower-cased filter, in
// order; all of them for a blank filter. The skills are referred to, not copied.
std::vector<std::reference_wrapper<const SkillEntry>> visible_skills(
    const std::vector<SkillEntry>& skills, std::string_view filter);

// "skill-{name}": the name on one line and the description under it when there is one; every
// row but the first of the list has a rule above it.
ui::AnyElement skill_row(const SkillEntry& skill, std::size_t n, const ViewColors& colors);

}  // namespace app

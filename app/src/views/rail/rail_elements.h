#pragma once
// The small builders the session rail's sections share: the clickable row, the section title,
// the bordered button, the added and removed figures, and the divider between sections.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <cstdint>
#include <string>

namespace app {

ui::Div rail_row(std::string id, const ViewColors& c);
ui::Div rail_section_header(std::string title, const ViewColors& c);
ui::Div rail_button(std::string id, const ViewColors& c);
ui::Div change_counts(std::uint64_t additions, std::uint64_t deletions, const ViewColors& c);
ui::Div rail_divider(const ViewColors& c);

}  // namespace app

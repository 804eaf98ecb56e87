#pragma once
// The look the window's banners share: a rounded, tinted strip with an icon and a text, centred
// above the composer. Each banner adds its own controls to the strip.
#include "app/src/views/view_colors.h"
#include "icons/src/embedded_assets.h"
#include "ui/src/div.h"

#include <string>

namespace app {

// The strip's rounded, tinted frame, for a banner that lays out its own contents.
ui::Div banner_frame(const std::string& id, ui::Rgba tint, const ViewColors& c,
                     float max_width = 768);
// The strip `id` with `which` and `text` (its text element is `{id}-text`), tinted with `tint`.
ui::Div banner_strip(const std::string& id, Icon which, ui::Rgba tint, std::string text,
                     const ViewColors& c);
// The strip in its place in the main column.
ui::AnyElement banner_row(ui::Div strip);

}  // namespace app

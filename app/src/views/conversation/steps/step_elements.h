#pragma once
// The small builders that keep the rows describing the agent's work alike: the fold chevron, the
// clickable header row, a step's status mark, the line counts, a button shown only while the
// pointer is over its row, the thumbnails of the pictures a call returned, the copy button, the
// bounded scrolling box and text coloured in runs.
#include "app/src/model/tool_call.h"
#include "app/src/views/conversation/steps/shell_highlight.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/color.h"
#include "ui/src/div.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

ui::AnyElement expand_chevron(bool open, const StepFrame& f);
ui::Div step_header_row(std::string id, const StepFrame& f);
std::string count_phrase(std::uint64_t count, std::string_view singular, std::string_view plural);
// Transparent until the pointer is over the element of the group.
// Shown while the pointer is over `group`, and while `keyboard` (the keyboard is on it).
ui::Div hover_reveal(std::string group, ui::AnyElement element, bool keyboard = false);

enum class StatusRole { Accent, Muted, Error };
struct StatusMark {
  bool ring = false;  // the running ring; else the text
  std::string text;
  StatusRole role = StatusRole::Accent;
  friend bool operator==(const StatusMark&, const StatusMark&) = default;
};
std::optional<StatusMark> status_mark(const ToolCall& call,
                                      const std::set<std::string>& denied_calls = {});
std::optional<ui::AnyElement> status_badge(const ToolCall& call, const StepFrame& f);
std::optional<ui::AnyElement> line_count_badge(std::uint64_t added, std::uint64_t removed,
                                               const StepFrame& f);

// At most `limit` thumbnails of the calls' pictures, in order; none without pictures.
std::optional<ui::AnyElement> group_thumbnails(const std::vector<const ToolCall*>& calls,
                                               std::size_t limit, const StepFrame& f);
std::optional<ui::AnyElement> call_thumbnails(const ToolCall& call, std::size_t limit,
                                              const StepFrame& f);

// The icon of a step or group: 15 × 15, right margin 4.
ui::AnyElement step_icon_element(std::string_view icon, ui::Rgba colour);

// A 24 px button copying `text`; it shows the check while the application's last copy is `text`.
ui::AnyElement copy_button(std::string id, std::string text, const StepFrame& f);
// A box of at most `max_height` that scrolls its content vertically (both ways with `both`),
// its thumb in the muted text colour.
ui::AnyElement bounded_scroll_box(const StepFrame& f, std::string id, float max_height,
                                  ui::AnyElement content, bool both = false);
// Text a person can select across the transcript, in coloured runs that cover it.
ui::AnyElement coloured_text(std::string id, std::string text,
                             const std::vector<ColouredRun<ui::Rgba>>& runs, const StepFrame& f);

}  // namespace app

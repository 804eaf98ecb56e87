#include "app/src/views/sidebar/rename_field.h"

#include "app/src/core/root.h"
#include "app/src/core/root_command.h"
#include "app/src/model/session_edits.h"
#include "app/src/model/text.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

const SessionEntry* find_session(const AppModel& model, const std::string& id) {
  auto it = std::ranges::find(model.sessions, id, &SessionEntry::id);
  return it == model.sessions.end() ? nullptr : &*it;
}

ui::Div field_box(std::string id, std::string text, const WindowColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .h(ui::px(34))
      .px(ui::px(10))
      .rounded(ui::px(8))
      .border_1()
      .border_color(c.accent)
      .bg(c.background)
      .text_size(c.text_size(14))
      .text_color(c.text)
      .overflow_hidden()
      .whitespace_nowrap()
      .child(ui::text(std::move(text)));
}

}  // namespace

void open_rename_field(Root& root, const std::string& session_id, ui::Window&,
                       ui::Context<Root>& cx) {
  const SessionEntry* session = find_session(root.model, session_id);
  if (session == nullptr) return;
  root.sessions.delete_confirm.reset();
  root.sessions.renaming = session_id;
  root.sessions.rename_text = session->title;
  cx.notify();
}

void submit_session_rename(Root& root, std::optional<std::string> title, ui::Window& window,
                           ui::Context<Root>& cx) {
  auto id = std::exchange(root.sessions.renaming, std::nullopt);
  root.sessions.rename_text.clear();
  if (!id) return;
  if (title) {
    const std::string trimmed(trim_unicode(*title));
    const SessionEntry* session = find_session(root.model, *id);
    if (!trimmed.empty() && session != nullptr && trimmed != session->title)
      run_root_command(root, command::RenameSession{*id, trimmed}, window, cx);
  }
  cx.notify();
}

void open_group_name_field(Root& root, const std::string& session_id, ui::Window&,
                           ui::Context<Root>& cx) {
  root.sessions.row_menu.reset();
  root.sessions.group_name = session_id;
  root.sessions.rename_text.clear();
  cx.notify();
}

void submit_group_name(Root& root, std::optional<std::string> name, ui::Window& window,
                       ui::Context<Root>& cx) {
  auto id = std::exchange(root.sessions.group_name, std::nullopt);
  root.sessions.rename_text.clear();
  if (!id) return;
  if (name) {
    // A blank name is refused by the group command itself, which says so.
    const std::string trimmed(trim_unicode(*name));
    run_root_command(root, command::CreateGroup{trimmed}, window, cx);
    if (!trimmed.empty())
      run_root_command(root, command::SetSessionGroup{*id, trimmed}, window, cx);
  }
  cx.notify();
}

std::optional<ui::AnyElement> render_rename_field(Root& root, const SessionEntry& session,
                                                  const WindowColors& c, ui::Context<Root>&) {
  if (root.sessions.renaming == session.id)
    return field_box("rename-field", root.sessions.rename_text, c);
  if (root.sessions.group_name == session.id) {
    const std::string& typed = root.sessions.rename_text;
    ui::Div box = field_box("group-name-field", typed.empty() ? "Group name" : typed, c);
    if (typed.empty()) std::move(box).text_color(c.text_faint);
    return ui::AnyElement(std::move(box));
  }
  return std::nullopt;
}

}  // namespace app

#include "app/src/views/sidebar/rename_field.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/event_lookups.h"
#include "app/src/model/session_edits.h"
#include "app/src/model/text.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace app {

namespace {

using Submit = void (*)(Root&, std::optional<std::string>, ui::Window&, ui::Context<Root>&);
using EditSlot = std::optional<SessionFieldEdit> SessionControls::*;

const SessionEntry* find_session(const AppModel& model, const std::string& id) {
  auto it = std::ranges::find(model.sessions, id, &SessionEntry::id);
  return it == model.sessions.end() ? nullptr : &*it;
}

// Makes the field, ends the edit at its first submit, cancel or loss of focus, and focuses it.
void open_edit(Root& root, EditSlot slot, Submit submit, std::string session_id,
               ui::Entity<TextField> field, ui::Window& window, ui::Context<Root>& cx) {
  std::vector<ui::Subscription> subscriptions;
  subscriptions.push_back(
      cx.subscribe_in(field, window,
                      [submit](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e,
                               ui::Window& w, ui::Context<Root>& cx) {
                        if (e.kind == TextFieldEvent::Submitted) submit(r, e.text, w, cx);
                        if (e.kind == TextFieldEvent::Cancelled) submit(r, std::nullopt, w, cx);
                      }));
  subscriptions.push_back(
      cx.on_focus_out(field.read(cx.app()).focus_handle, window,
                      [slot, submit](Root& r, ui::Window& w, ui::Context<Root>& cx) {
                        if (!(r.sessions.*slot)) return;
                        std::string text = text_field_text((r.sessions.*slot)->field, cx.app());
                        submit(r, std::move(text), w, cx);
                      }));
  focus_text_field(field, window);
  root.sessions.*slot = SessionFieldEdit{std::move(session_id), field, std::move(subscriptions)};
  cx.notify();
}

// Takes the edit out of the root; it is dropped (its subscriptions with it) once the event that
// ended it has been delivered.
std::optional<std::string> take_edit(Root& root, EditSlot slot, ui::Window& window,
                                     ui::Context<Root>& cx) {
  auto taken = std::exchange(root.sessions.*slot, std::nullopt);
  if (!taken) return std::nullopt;
  std::string id = taken->session_id;
  // With its field gone the keyboard goes back to the window, whose keys would else reach nothing;
  // where it went on by itself (Ctrl+K gave it to the palette), it stays there.
  if (taken->field.read(cx.app()).focus_handle.contains_focused(window)) {
    window.blur();
    root.view.composer.root_focus_requested = true;
  }
  auto held = std::make_shared<SessionFieldEdit>(std::move(*taken));
  cx.defer([held](Root&, ui::Context<Root>&) {});
  return id;
}

}  // namespace

void open_rename_field(Root& root, const std::string& session_id, ui::Window& window,
                       ui::Context<Root>& cx) {
  const SessionEntry* session = find_session(root.model, session_id);
  if (session == nullptr) return;
  root.sessions.delete_confirm.reset();
  open_edit(root, &SessionControls::renaming, submit_session_rename, session_id,
            new_rename_field(cx.app(), session->title), window, cx);
}

void submit_session_rename(Root& root, std::optional<std::string> title, ui::Window& window,
                           ui::Context<Root>& cx) {
  auto id = take_edit(root, &SessionControls::renaming, window, cx);
  if (!id) return;
  if (title) {
    // A title the rename rule refuses (a blank one) ends the edit without a word.
    auto rename = rename_session(*id, *title);
    const SessionEntry* session = find_session(root.model, *id);
    if (rename && session != nullptr && rename->title != session->title)
      run_root_command(root, command::RenameSession{rename->session_id, rename->title}, window, cx);
  }
  cx.notify();
}

void open_group_name_field(Root& root, const std::string& session_id, ui::Window& window,
                           ui::Context<Root>& cx) {
  root.sessions.row_menu.reset();
  open_edit(root, &SessionControls::group_name, submit_group_name, session_id,
            new_group_name_field(cx.app()), window, cx);
}

void submit_group_name(Root& root, std::optional<std::string> name, ui::Window& window,
                       ui::Context<Root>& cx) {
  auto id = take_edit(root, &SessionControls::group_name, window, cx);
  if (!id) return;
  if (name) {
    // A blank name is refused by the group command itself, which says so.
    const std::string trimmed(trim_unicode(*name));
    run_root_command(root, command::CreateGroup{trimmed}, window, cx);
    if (!trimmed.empty())
      run_root_command(root, command::SetSessionGroup{*id, trimmed}, window, cx);
  }
  refresh_state(root);
  cx.notify();
}

std::optional<ui::AnyElement> render_rename_field(Root& root, const SessionEntry& session,
                                                  const ViewColors&, ui::Context<Root>&) {
  for (const auto& edit : {&root.sessions.renaming, &root.sessions.group_name})
    if (*edit && (*edit)->session_id == session.id)
      return ui::AnyElement(ui::div().py(ui::px(1)).child((*edit)->field));
  return std::nullopt;
}

}  // namespace app

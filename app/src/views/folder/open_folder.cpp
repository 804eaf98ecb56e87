/*
 * Takes a project folder from the user or a command and makes it the active project.
 * choose_project_folder asks the system's dialog; answer_dialog passes the answer to
 * open_chosen_folder, or opens the typed-path field when no dialog can be shown. Both routes, and
 * the OpenProject command, end in open_project_folder, which starts a worker and returns.
 * handle_message later takes the outcome: it updates the model on success, or shows the error in
 * the field, the terminal or a notice. The open field and the fact that there is no dialog live in
 * root.changes, which the rendering reads at each draw.
 */
#include "app/src/views/folder/open_folder.h"

#include "app/src/core/changes_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "app/src/model/paths.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/settings/saved_records.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/terminal/terminal_root.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/src/work/open_project_worker.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <memory>

namespace app {
namespace {

constexpr char kNoDialog[] = "No folder dialog here: type a path";

// Takes the field out of the state at once, so the card is gone at the next draw, and does nothing
// when no field is open. The keyboard is then asked back for the root, since the field that held
// it is going away.
void close_folder_field(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  auto taken = std::exchange(root.changes->folder_field, std::nullopt);
  if (!taken) return;
  // This runs inside the field's own Cancelled event, so the field and its subscriptions must
  // outlive the call. The deferred closure holds them until the event has been delivered.
  auto held = std::make_shared<FolderField>(std::move(*taken));
  cx.defer([held](Root&, ui::Context<Root>&) {});
  window.blur();
  root.view.composer.root_focus_requested = true;
  cx.notify();
}

void answer_dialog(Root& root, ui::PathPromptAnswer answer, ui::Window& window,
                   ui::Context<Root>& cx) {
  if (std::holds_alternative<ui::PathPromptFailed>(answer)) {
    // From now on choose_project_folder goes straight to the field and the card draws no Browse
    // button.
    root.changes->no_folder_dialog = true;
    open_folder_field(root, window, cx);
    // The message is set after open_folder_field, which may have just created the FolderField. It
    // is marked as no error, so the hint keeps its faint colour.
    if (root.changes->folder_field) {
      root.changes->folder_field->message = kNoDialog;
      root.changes->folder_field->message_is_error = false;
    }
    cx.notify();
    return;
  }
  const auto* chosen = std::get_if<std::vector<std::filesystem::path>>(&answer);
  // A dialog closed without a choice ends here: the field, if open, keeps its text and message.
  if (!chosen || chosen->empty()) return;
  const std::string path = platform::utf8_lossy(chosen->front().string());
  // The field merely shows the chosen path; what is opened is path itself.
  if (root.changes->folder_field)
    set_text_field_text(root.changes->folder_field->field, cx.app(), path);
  open_chosen_folder(root, path);
  cx.notify();
}

}  // namespace

// Trailing separators go first, then the last name: "/home/me/work/" becomes "/home/me/work", is
// cut at index 8 to "/home/me", and gives "/home/me/". For "/work" the parent is empty but the
// folder starts at the root, so the result is "/". A bare "work", "/" alone or an empty project
// gives nothing.
std::string folder_field_start(std::string_view active_project) {
  std::string_view folder = active_project;
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
    folder.remove_suffix(1);
  const std::size_t cut = folder.find_last_of("/\\");
  if (folder.empty() || cut == std::string_view::npos) return {};
  std::string_view parent = folder.substr(0, cut);
  // Doubled separators leave some on the parent: "/a//b" is cut to "/a/", which must become "/a"
  // before one separator is added back.
  while (!parent.empty() && (parent.back() == '/' || parent.back() == '\\'))
    parent.remove_suffix(1);
  if (parent.empty() && folder.front() != '/' && folder.front() != '\\') return {};
  // This system's separator: a path ending in a back-slash would name no folder here.
  return std::string(parent) + "/";
}

void choose_project_folder(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // Once a dialog has failed to show, no further request is made for one.
  if (root.changes->no_folder_dialog) return open_folder_field(root, window, cx);
  ui::PathPromptOptions options;
  options.files = false;
  options.directories = true;
  // One folder at most, which is why answer_dialog looks at the front of the list alone.
  options.multiple = false;
  options.prompt = "Open";
  auto weak = cx.weak_entity();
  // Shared by the two callbacks below. The second one also has to know whether an answer came, so
  // that a request which simply ended after its answer is not reported as a missing dialog.
  auto answered = std::make_shared<bool>(false);
  // The answer comes after this call has returned, when the window or the root may be gone. So the
  // window is kept by id and looked up again, the root is held weakly, and an answer with no
  // window left is dropped.
  const ui::WindowId wid = window.id();
  auto deliver = [weak, wid](ui::App& app, ui::PathPromptAnswer answer) {
    ui::Window* w = app.window(wid);
    if (!w) return;
    (void)weak.update(
        app, [&](Root& r, ui::Context<Root>& c) { answer_dialog(r, std::move(answer), *w, c); });
  };
  cx.app()
      .receive(
          cx.app().prompt_for_paths(options),
          [answered, deliver](ui::PathPromptAnswer answer, ui::App& app) {
            *answered = true;
            deliver(app, std::move(answer));
            return false;
          },
          // A request dropped without an answer: the platform has no dialog.
          [answered, deliver](ui::App& app) {
            if (!*answered) deliver(app, ui::PathPromptFailed{"cannot show"});
          })
      .detach();
}

void open_folder_field(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // The card has its place in the sidebar, so the sidebar is asked for even when the field is
  // already open.
  root.view.sidebar_shown = true;
  // A second request moves the keyboard back to the open field and keeps what was typed there.
  if (root.changes->folder_field) {
    focus_text_field(root.changes->folder_field->field, window);
    return;
  }
  // Starts from the active project's parent, so that typing a name is enough to open a folder
  // beside it.
  ui::Entity<TextField> field =
      new_folder_path_field(cx.app(), folder_field_start(root.model.active_project));
  std::vector<ui::Subscription> subscriptions;
  subscriptions.push_back(
      cx.subscribe_in(field, window,
                      [](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e,
                         ui::Window& w, ui::Context<Root>& c) {
                        auto& folder = r.changes->folder_field;
                        // An event may still arrive after the field has left the state.
                        if (!folder) return;
                        // The first edit after a message clears it, and the standing hint returns.
                        if (e.kind == TextFieldEvent::Changed && folder->message) {
                          folder->message.reset();
                          c.notify();
                        }
                        if (e.kind == TextFieldEvent::Submitted) {
                          // A path of spaces alone counts as empty: Enter then opens nothing and
                          // the field stays.
                          std::string path = platform::trim_ascii_space(e.text);
                          if (!path.empty()) open_chosen_folder(r, std::move(path));
                          c.notify();
                        }
                        if (e.kind == TextFieldEvent::Cancelled) close_folder_field(r, w, c);
                      }));
  focus_text_field(field, window);
  // The subscriptions are stored with the field, so both live and end together.
  root.changes->folder_field = FolderField{field, std::move(subscriptions)};
  cx.notify();
}

// With the field open, busy is set and an old message removed, so the hint reads "Opening…" until
// handle_message clears busy or drops the field. Without it nothing is drawn meanwhile, and the
// outcome comes as a notice. No caller waits here, hence the unread reply.
void open_chosen_folder(Root& root, std::string path) {
  if (root.changes->folder_field) {
    root.changes->folder_field->busy = true;
    root.changes->folder_field->message.reset();
  }
  open_project_folder(root, std::move(path), unread_reply());
}

void open_project_folder(Root& root, std::string path, ReplySlot reply) {
  // A relative path names a folder beside the project in view, never one beside wherever the
  // process happens to run (a folder that may be gone by now). While the terminal pane waits
  // for a folder of its own, the folder opened is its answer too.
  start_open_project_worker(std::move(path), std::filesystem::path(root.model.active_project),
                            std::move(reply), root.sender,
                            root.terminal->folder_request.has_value());
}

std::optional<ui::AnyElement> render_folder_field(Root& root, const ViewColors& c,
                                                  ui::Context<Root>& cx) {
  if (!root.changes->folder_field) return std::nullopt;
  const FolderField& folder = *root.changes->folder_field;
  auto browse = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    choose_project_folder(r, w, cx);
  };
  // A message wins over the busy text, and that over the standing hint. This is why
  // open_chosen_folder has to clear the message when it sets busy.
  const std::string hint = folder.message ? *folder.message
                           : folder.busy  ? "Opening…"
                                          : "Enter opens it, Esc closes";
  ui::Div line = ui::div()
                     .flex()
                     .flex_row()
                     .items_center()
                     .gap(ui::px(6))
                     .child(icon(Icon::Folder, 14, c.sidebar.text_muted))
                     .child(accessible_field(ui::div()
                                                 .flex()
                                                 .items_center()
                                                 .relative()
                                                 .flex_1()
                                                 .min_w(ui::px(0))
                                                 .h(ui::px(28))
                                                 .px(ui::px(8))
                                                 .rounded(ui::px(6))
                                                 .border_1()
                                                 .border_color(c.sidebar.border)
                                                 .bg(c.sidebar.background)
                                                 .text_size(c.text_size(12))
                                                 .child(folder.field),
                                             root, c, {"open-folder-field", "Folder to open", 102},
                                             folder.field.read(cx.app()).focus_handle));
  if (!root.changes->no_folder_dialog)
    std::move(line).child(accessible_control(
        ui::div()
            .id("open-folder-browse")
            .flex()
            .items_center()
            .h(ui::px(22))
            .px(ui::px(7.5f))
            .rounded(ui::px(6))
            .border_1()
            .border_color(c.sidebar.border)
            .bg(c.sidebar.background)
            .text_size(c.text_size(12))
            .text_color(c.sidebar.text)
            .cursor_pointer()
            .hover([&](auto s) { return std::move(s).bg(c.sidebar.hover); })
            .child(ui::text("Browse…")),
        root, cx, c, {"open-folder-browse", "Choose a folder in the system's dialog", 102},
        browse));
  return ui::div()
      .id("open-folder-card")
      .flex()
      .flex_col()
      .gap(ui::px(4))
      .p(ui::px(7))
      .rounded(ui::px(10))
      .border_1()
      .border_color(c.sidebar.border)
      .bg(c.sidebar.field)
      .child(std::move(line))
      .child(ui::div()
                 .id("open-folder-hint")
                 .text_size(c.text_size(11))
                 .line_height(ui::relative(1.35f))
                 .text_color(folder.message && folder.message_is_error ? c.error_text
                                                                       : c.sidebar.text_faint)
                 .child(ui::text(hint)));
}

std::optional<ui::AnyElement> render_folder_field_over_window(Root& root, const ViewColors& c,
                                                              ui::Context<Root>& cx) {
  auto card = render_folder_field(root, c, cx);
  if (!card) return std::nullopt;
  // Deferred, so it is painted above the panes, and occluding, so presses on the card do not reach
  // what lies under it. The width less 16 leaves 8 on either side of a sidebar of the default
  // width.
  return ui::deferred(ui::div()
                          .id("open-folder-over")
                          .occlude()
                          .absolute()
                          .left(ui::px(8))
                          .top(ui::px(48))
                          .w(ui::px(kDefaultSidebarWidth - 16))
                          .rounded(ui::px(10))
                          .shadows(raised_shadows())
                          .child(std::move(*card)));
}

json::Value run_command(CommandFrame& f, command::OpenProject& c) {
  // Without a path the command asks the user. Its ok then means that the dialog or the field was
  // requested, not that a folder was opened.
  if (platform::trim_ascii_space(c.path).empty()) {
    choose_project_folder(f.root, f.window, f.cx);
    return ok_result();
  }
  // The reply travels with the worker's request and is sent by handle_message, once the outcome is
  // known.
  open_project_folder(f.root, c.path, take_reply(f.reply));
  return ok_result();
}

void handle_message(Root& root, message::ProjectOpened& m) {
  auto& folder = root.changes->folder_field;
  if (!m.folder) {
    // On failure the model stays untouched. An open field stays open with the error, ready for a
    // correction; otherwise the notice is used, unless the terminal has taken the error.
    const bool in_terminal = m.from_terminal && terminal_folder_failed(root, m.folder.error());
    if (folder) {
      folder->busy = false;
      folder->message = m.folder.error();
      folder->message_is_error = true;
    } else if (!in_terminal) {
      root.view.notice_to_show = m.folder.error();
    }
    (void)m.reply.send(error_result(m.folder.error()));
    return;
  }
  // Compared before the model is changed below, since afterwards the old active project could no
  // longer be told from the new one.
  const bool changed = root.model.active_project != *m.folder;
  const bool added = root.model.add_project(*m.folder);
  root.model.put_project_first(*m.folder);
  // A session of another folder leaves the view, so that the transcript, the rail and the next
  // prompt all work in the folder just opened; the folder the terminal pane asked for is taken
  // as the open session's own instead (switch_terminal_folder), and the session stays.
  if (!m.from_terminal && leave_session_outside_project(root.model, *m.folder))
    reset_transcript_view(root);
  // The field is dropped after the event that asked for it has been delivered.
  if (folder) {
    root.changes->folder_field.reset();
    root.view.composer.root_focus_requested = true;
  }
  root.view.notice_to_show = fmt::format("Working in {}", folder_name(*m.folder));
  if (m.from_terminal) switch_terminal_folder(root, *m.folder);
  // Opening the folder that is already active and listed writes nothing, but the session list is
  // still requested.
  if (changed || added) save_state(root);
  request_session_list(root);
  (void)m.reply.send(ok_result());
}

json::Value run_command(CommandFrame& f, command::ChooseProjectFolder&) {
  choose_project_folder(f.root, f.window, f.cx);
  return ok_result();
}

}  // namespace app

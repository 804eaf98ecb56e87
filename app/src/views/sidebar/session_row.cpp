#include "app/src/views/sidebar/session_row.h"

#include "app/src/core/root.h"
#include "app/src/core/root_command.h"
#include "app/src/views/controls.h"
#include "app/src/views/sidebar/delete_confirm.h"
#include "app/src/views/sidebar/rename_field.h"
#include "app/src/views/sidebar/row_menu.h"
#include "app/src/views/sidebar/session_title.h"
#include "ui/src/ui.h"

namespace app {

namespace {

bool has_pending(const auto& map, const std::string& id) {
  auto it = map.find(id);
  return it != map.end() && !it->second.empty();
}

// The session waits for the person: a permission or a question is open.
bool session_needs_you(const AppModel& model, const std::string& id) {
  return has_pending(model.permission_requests, id) || has_pending(model.question_requests, id);
}

}  // namespace

ui::AnyElement render_session_row(Root& root, const SessionEntry& session, ui::Window&,
                                  ui::Context<Root>& cx, const WindowColors& c) {
  if (root.sessions.delete_confirm == session.id)
    return render_delete_confirm(root, session, c, cx);
  if (auto field = render_rename_field(root, session, c, cx)) return std::move(*field);
  const std::string id = session.id;
  const bool active = root.model.active_session_id == id;
  const bool hovered = root.view.hovered_session == id;
  const bool busy = session.running || session_needs_you(root.model, id);
  auto open = [id](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    run_root_command(r, command::OpenSession{id}, window, cx);
  };
  auto hover = [id, weak = cx.weak_entity()](bool inside, ui::Window&, ui::App& app) {
    (void)weak.update(app, [&](Root& r, ui::Context<Root>& cx) {
      if (inside) {
        r.view.hovered_session = id;
      } else if (r.view.hovered_session == id) {
        r.view.hovered_session.reset();
      }
      cx.notify();
    });
  };
  ui::Div status = ui::div()
                       .id("status-" + id)
                       .w(ui::px(24))
                       .h(ui::px(24))
                       .flex()
                       .items_center()
                       .justify_center();
  const bool menu_open = root.sessions.row_menu == id;
  if (hovered || menu_open) {
    std::move(status).child(render_row_menu_button(session, c, cx));
  } else if (busy && !active) {
    std::move(status).child(
        ui::div().id("running-" + id).w(ui::px(6)).h(ui::px(6)).rounded_full().bg(c.accent));
  }
  ui::Div row = sidebar_row_base("session-" + id)
                    .text_size(ui::px(14))
                    .text_color(c.text)
                    .on_hover(std::move(hover))
                    .on_click(cx.listener(open));
  if (active) {
    std::move(row).bg(c.selected);
  } else if (hovered || root.sessions.row_menu == id) {
    std::move(row).bg(c.hover);
  }
  std::move(row)
      .child(ui::div().flex_1().min_w(ui::px(0)).overflow_hidden().whitespace_nowrap().child(
          ui::text(display_session_title(session.title))))
      .child(std::move(status));
  if (!menu_open) return row;
  return ui::div().relative().child(std::move(row)).children(render_row_menu(root, session, c, cx));
}

}  // namespace app

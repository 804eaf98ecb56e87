#include "app/tests/support/headless_root.h"

#include "app/src/core/app_message_loop.h"
#include "app/src/model/build_model.h"
#include "ui/src/ui.h"

namespace apptest {

namespace {

std::pair<app::AppMessageSender, app::AppMessageReceiver> make_channel() {
  return ui::channel<app::AppMessage>();
}

}  // namespace

HeadlessRoot::HeadlessRoot(const std::string& project) : sender_(make_channel().first) {
  auto [tx, rx] = make_channel();
  sender_ = tx;
  window_.emplace(app_.open_window<app::Root>([&, tx = tx](ui::Window&, ui::Context<app::Root>&) {
    app::Root root(app::build_model(app::SettingsFile{}), tx);
    root.model.put_project_first(project);
    return root;
  }));
  auto entity = ui::root_view<app::Root>(window_->window());
  loop_ =
      app::run_app_message_loop(app_.app(), std::move(rx), entity->downgrade(), window_->handle());
}

HeadlessRoot::~HeadlessRoot() { loop_.cancel(); }

app::Root& HeadlessRoot::root() {
  auto entity = ui::root_view<app::Root>(window_->window());
  return const_cast<app::Root&>(entity->read(app_.app()));
}

void HeadlessRoot::pump() { app_.run_until_parked(); }

bool HeadlessRoot::pump_until(const std::function<bool(const app::AppModel&)>& done,
                              std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    app_.run_until_parked();
    if (done(model())) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    app_.app().executor().waker()->wait(std::chrono::milliseconds(50));
  }
}

json::Value HeadlessRoot::snapshot() {
  auto [reply, answer] = ui::channel<json::Value>();
  post(app::message::Snapshot{reply});
  reply = ui::channel<json::Value>().first;  // drop ours: the loop holds the slot
  app_.run_until_parked();
  return root().snapshot->copy();
}

}  // namespace apptest

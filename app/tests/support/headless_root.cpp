#include "app/tests/support/headless_root.h"

#include "app/src/model/build_model.h"
#include "app/src/wiring/app_message_loop.h"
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

void HeadlessRoot::pump() {
  // A burst of messages is handled a slice at a time, each cut slice waking the loop for the
  // rest: the turns go on while such a wake is pending, so all that waits now is handled.
  ui::Waker& waker = *app_.app().executor().waker();
  for (int turn = 0; turn < 1000; ++turn) {
    app_.run_until_parked();
    if (!waker.wait(ui::Duration(0))) return;
  }
}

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
  // Messages sent before it may take the loop a few slices: the snapshot is read once answered.
  const auto deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
  for (;;) {
    pump();
    if (answer.try_recv() || std::chrono::steady_clock::now() >= deadline) break;
    app_.app().executor().waker()->wait(std::chrono::milliseconds(10));
  }
  return root().snapshot->copy();
}

}  // namespace apptest

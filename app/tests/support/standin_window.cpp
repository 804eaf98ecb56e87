#include "app/tests/support/standin_window.h"

#include "quelvarine/src/client/engine_client.h"

#include <algorithm>
#include <chrono>

namespace apptest {

void StandinWindow::open_window(ui::headless::Rendering rendering, ui::Appearance appearance,
                                bool with_store) {
  namespace q = quelvarine;
  win_.emplace(project_, rendering, appearance);
  const auto client = q::new_engine_client(engine_->url(), engine_->token());
  win_->post(app::message::ServerReady{app::EngineInfo{}, client, q::BlockingClient(client),
                                       with_store ? std::optional(store()) : std::nullopt});
}

bool StandinWindow::until_stream_connected(const std::string& id) {
  using namespace std::chrono_literals;
  for (int attempt = 0; attempt < 80; ++attempt) {
    const std::string title = "Listening " + std::to_string(attempt);
    if (call("PATCH", "/session/" + id, R"({"title":")" + title + R"("})").status != 200)
      return false;
    if (win_->pump_until(
            [&] {
              return std::ranges::any_of(win_->model().sessions, [&](const app::SessionEntry& e) {
                return e.id == id && e.title == title;
              });
            },
            250ms))
      return true;
  }
  return false;
}

}  // namespace apptest

#include "app/tests/support/standin_window.h"

#include "quelvarine/src/client/engine_client.h"

namespace apptest {

void StandinWindow::open_window(ui::headless::Rendering rendering, ui::Appearance appearance,
                                bool with_store) {
  namespace q = quelvarine;
  win_.emplace(project_, rendering, appearance);
  const auto client = q::new_engine_client(engine_->url(), engine_->token());
  win_->post(app::message::ServerReady{app::EngineInfo{}, client, q::BlockingClient(client),
                                       with_store ? std::optional(store()) : std::nullopt});
}

}  // namespace apptest

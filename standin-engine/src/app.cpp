#include "standin-engine/src/app.h"

namespace standin {

App::App(ServeOptions options, std::string token, Json config, const std::filesystem::path& home,
         int pace_percent)
    : options(std::move(options)),
      token(std::move(token)),
      config(std::move(config)),
      home(home),
      store(home / "storage"),
      bus(kEventCapacity),
      agent(AgentContext{store, bus, pending, pace_percent, &this->config, &tasks}) {}

}  // namespace standin

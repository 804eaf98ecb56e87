#include "quelvarine/src/server/engine_server.h"

namespace quelvarine {

EngineServer::EngineServer(platform::JobChild child, std::string url, std::string token,
                           std::filesystem::path bin, std::shared_ptr<OutputBuffer> output)
    : process_(std::move(child.process)),
      job_(std::move(child.job)),
      url_(std::move(url)),
      token_(std::move(token)),
      bin_(std::move(bin)),
      output_(std::move(output)) {}

EngineServer& EngineServer::operator=(EngineServer&& other) noexcept {
  if (this != &other) {
    stop_engine_process(*this);
    process_ = std::move(other.process_);
    other.process_.reset();
    job_ = std::move(other.job_);
    url_ = std::move(other.url_);
    token_ = std::move(other.token_);
    bin_ = std::move(other.bin_);
    output_ = std::move(other.output_);
    exit_status_ = std::move(other.exit_status_);
  }
  return *this;
}

EngineServer::~EngineServer() { stop_engine_process(*this); }

std::optional<int> EngineServer::pid() const {
  if (!process_) return std::nullopt;
  return process_->pid();
}

void stop_engine_process(EngineServer& server) {
  if (!server.process_) {
    server.job_.close();
    return;
  }
  platform::ChildProcess process = std::move(*server.process_);
  server.process_.reset();
  // The group goes first, while the unreaped engine still holds its id: whatever the engine
  // started ends with it, also when the engine itself had already exited.
  server.job_.close();
  process.kill();
  if (auto status = process.wait()) server.exit_status_ = *status;
}

}  // namespace quelvarine

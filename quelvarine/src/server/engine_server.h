#pragma once
// A running engine: its process in a kill-on-close job, its address, token and last output.
#include "platform/src/job.h"
#include "quelvarine/src/server/output_buffer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quelvarine {

class EngineServer {
 public:
  EngineServer(platform::JobChild child, std::string url, std::string token,
               std::filesystem::path bin, std::shared_ptr<OutputBuffer> output);
  EngineServer(EngineServer&&) noexcept = default;
  EngineServer& operator=(EngineServer&& other) noexcept;
  EngineServer(const EngineServer&) = delete;
  EngineServer& operator=(const EngineServer&) = delete;
  ~EngineServer();

  const std::string& url() const { return url_; }
  const std::string& token() const { return token_; }
  const std::filesystem::path& bin() const { return bin_; }
  // The engine's process id while it runs (for the application's logs and tests).
  std::optional<int> pid() const;
  // How the engine ended, once stopped (by `stop_engine_process`, also after it died by itself).
  const std::optional<platform::ExitStatus>& exit_status() const { return exit_status_; }
  std::string output_snapshot() const {
    return output_ ? output_->output_snapshot() : std::string();
  }

 private:
  friend void stop_engine_process(EngineServer& server);
  std::optional<platform::ChildProcess> process_;
  platform::KillOnCloseJob job_;
  std::string url_;
  std::string token_;
  std::filesystem::path bin_;
  std::shared_ptr<OutputBuffer> output_;
  std::optional<platform::ExitStatus> exit_status_;
};

// Stops the engine and everything it started; stopping twice is harmless.
void stop_engine_process(EngineServer& server);

}  // namespace quelvarine

#pragma once
// Everything one running stand-in owns.
#include "standin-engine/src/agent.h"
#include "standin-engine/src/event_bus.h"
#include "standin-engine/src/json.h"
#include "standin-engine/src/options.h"
#include "standin-engine/src/pending.h"
#include "standin-engine/src/replay_log.h"
#include "standin-engine/src/store.h"
#include "standin-engine/src/task_shells.h"
#include "standin-engine/src/test_control.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace standin {

inline constexpr std::size_t kEventCapacity = 10000;

struct App {
  App(ServeOptions options, std::string token, Json config, const std::filesystem::path& home,
      int pace_percent = 100);

  ServeOptions options;
  std::string token;
  Json config;
  std::filesystem::path home;
  Store store;
  EventBus bus;
  Pending pending;
  ShellTasks tasks{bus};
  Agent agent;
  std::chrono::milliseconds heartbeat{5000};
  // How long a client may take to send a whole request (from its connection being ready).
  std::chrono::milliseconds request_time{5000};
  bool log_requests = false;
  TestControl test_control;
  ReplayLog replay;
};

}  // namespace standin

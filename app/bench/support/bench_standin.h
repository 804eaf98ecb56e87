#pragma once
// The stand-in engine for benchmarks, on a home of its own that holds an empty project folder;
// `engine` stays empty when it did not start, and the case says so.
#include "quelvarine/src/server/engine_server.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <filesystem>
#include <optional>

namespace appbench {

struct BenchStandin {
  qvtest::TempDir home;
  std::filesystem::path project = home.path() / "project";
  std::optional<quelvarine::EngineServer> engine;

  BenchStandin() {
    std::filesystem::create_directories(project);
    if (auto started = qvtest::start_standin(home.path())) engine.emplace(std::move(*started));
  }
  ~BenchStandin() {
    if (engine) quelvarine::stop_engine_process(*engine);
  }
  BenchStandin(const BenchStandin&) = delete;
  BenchStandin& operator=(const BenchStandin&) = delete;
  // Where the engine keeps its store under that home.
  std::filesystem::path store() const { return home.path() / ".local/share/quelvarine/storage"; }
};

}  // namespace appbench

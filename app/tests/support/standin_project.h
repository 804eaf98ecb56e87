#pragma once
// A test with the stand-in engine running, paced fast, on a fresh home that holds the project
// folder, and plain requests to the engine about that project.
#include "json/src/reader.h"
#include "quelvarine/src/server/engine_server.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace apptest {

class StandinProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
        << "build the standin_engine target first";
    std::filesystem::create_directories(project_);
    auto started = qvtest::start_standin(home_.path());
    ASSERT_TRUE(started.has_value()) << started.error().to_string();
    engine_.emplace(std::move(*started));
  }
  void TearDown() override {
    if (engine_) quelvarine::stop_engine_process(*engine_);
  }

  qvtest::HttpReply call(const std::string& method, const std::string& path,
                         const std::string& body = "") {
    return qvtest::http(method, qvtest::with_directory(engine_->url() + path, project_.string()),
                        engine_->token(), body);
  }
  // The stand-in holds the next `count` session listings ("list": read at once, answered when
  // let go) or session updates ("update": made when let go); `release` lets them go and returns
  // once they are done; `held` is how many wait now.
  void hold(const std::string& what, int count) {
    ASSERT_EQ(call("POST", "/standin/test-control",
                   R"({"hold":{"what":")" + what + R"(","count":)" + std::to_string(count) + "}}")
                  .status,
              200);
  }
  void release(const std::string& what) {
    ASSERT_EQ(call("POST", "/standin/test-control", R"({"release":")" + what + R"("})").status,
              200);
  }
  std::uint64_t held(const std::string& what) {
    const auto answer = json::parse(call("GET", "/standin/test-control").body);
    const json::Value* count = answer ? answer->pointer("/held/" + what) : nullptr;
    return count && count->is_u64() ? count->as_u64() : 0;
  }
  // A new session of the project, named `title`.
  std::string titled_session(const std::string& title) {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    EXPECT_EQ(call("PATCH", "/session/" + id, R"({"title":")" + title + R"("})").status, 200);
    return id;
  }
  // Where the stand-in keeps its store under the home it was given.
  std::filesystem::path store() const { return home_.path() / ".local/share/quelvarine/storage"; }

  qvtest::ScopedEnv env_{{"QUELVARINE_STANDIN_PACE_PERCENT", "10"}};
  qvtest::TempDir home_;
  std::filesystem::path project_ = home_.path() / "project";
  std::optional<quelvarine::EngineServer> engine_;
};

}  // namespace apptest

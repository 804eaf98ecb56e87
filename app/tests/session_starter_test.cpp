// The session starter against the stand-in engine: the list it posts after making a session
// holds the sessions of the open folders and, fetched by id, the wanted ones no folder lists.
#include "app/src/work/session_starter.h"
#include "app/tests/support/standin_project.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

namespace q = quelvarine;

class SessionStarter : public apptest::StandinProject {};

TEST_F(SessionStarter, TheListAfterANewSessionKeepsAWantedSessionNoOpenFolderLists) {
  const auto elsewhere = home_.path() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // This session lives outside the project, so listing the project's folder would not return it;
  // its id in the work is what brings it in.
  const std::string pinned = qvtest::create_session(engine_->url(), engine_->token(), elsewhere);
  const std::string here = qvtest::create_session(engine_->url(), engine_->token(), project_);
  const q::BlockingClient client(q::new_engine_client(engine_->url(), engine_->token()));
  auto [sender, receiver] = ui::channel<app::AppMessage>();

  app::SessionStartWork work{std::nullopt,
                             project_.string(),
                             {client.with_directory(project_.string())},
                             {pinned},
                             client.with_directory(project_.string()),
                             std::nullopt,
                             std::monostate{},
                             sender};
  app::start_session_starter(std::move(work));

  // Being empty means that no list has come yet, which differs from a list without sessions.
  std::optional<std::vector<q::blocking::Session>> listed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!listed && std::chrono::steady_clock::now() < deadline) {
    // Takes everything queued before sleeping again. Messages of other kinds are dropped, and if
    // several lists are waiting the last one wins.
    while (auto message = receiver.try_recv())
      if (auto* sessions = app::get_if<app::message::Sessions>(&*message))
        listed = sessions->sessions;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The lambda below dereferences the list, so the test has to stop here if none came.
  ASSERT_TRUE(listed) << "no list came after the new session";
  auto has = [&](const std::string& id) {
    return std::ranges::find(*listed, id, &q::blocking::Session::id) != listed->end();
  };
  EXPECT_TRUE(has(here));
  EXPECT_TRUE(has(pinned)) << "fetched by id";
  // The exact count also rules out a session listed twice, which the two lookups above would not
  // notice.
  EXPECT_EQ(listed->size(), 3u) << "the new session too";
}

}  // namespace

// Plugins, file search, memory, remote control and worktrees through the blocking client, each
// against the stand-in engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "json/src/json.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/workspace_operations.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

namespace {

using quelvarine::BlockingClient;

// Each test starts its own engine on a fresh temporary home, so plugins removed, memories
// forgotten and worktrees created in one test cannot be seen by another. The names and counts
// expected below depend on that.
class WorkspaceStandin : public ::testing::Test {
 protected:
  // A missing engine binary skips the test, while an engine that exists but does not start fails
  // it. Both macros return from SetUp, and the framework then leaves the test body out, so the
  // optionals below are filled whenever a body runs.
  void SetUp() override {
    if (!std::filesystem::exists(qvtest::standin_binary()))
      GTEST_SKIP() << "the stand-in engine is not built";
    auto started = qvtest::start_standin(home.path());
    ASSERT_TRUE(started.has_value()) << started.error().to_string();
    server.emplace(std::move(*started));
    folder = (home / "project").string();
    // The folder name `src` and the path `src/main.cpp` both contain "src", which lets the search
    // test tell files from folders. README.md is there as a file that neither search should
    // return.
    std::filesystem::create_directories(home / "project" / "src");
    std::ofstream(home / "project" / "src" / "main.cpp") << "int main() {}\n";
    std::ofstream(home / "project" / "README.md") << "readme\n";
    // No directory is bound here. Tests pass a folder or use with_directory, and the refusal of a
    // search without any folder depends on this client staying unbound.
    client.emplace(*quelvarine::new_blocking_client(
        quelvarine::new_engine_client(server->url(), server->token())));
  }

  // Members are destroyed in reverse order: the client first, then the server, and last the
  // temporary home the server was started in. Keep home at the top.
  qvtest::TempDir home;
  std::optional<quelvarine::EngineServer> server;
  std::string folder;
  std::optional<BlockingClient> client;
};

TEST_F(WorkspaceStandin, FindsFilesOfTheGivenOrTheOwnFolderButNoFolders) {
  auto found = client->blocking_find_files(folder, "main", 10);
  ASSERT_TRUE(found.has_value()) << found.error().full_text();
  // Paths come back relative to the searched folder, not absolute.
  EXPECT_EQ(*found, std::vector<std::string>{"src/main.cpp"});

  // "src" alone would match the folder too; folders are never asked for.
  auto own = client->with_directory(folder).blocking_find_files("", "src", 10);
  ASSERT_TRUE(own.has_value()) << own.error().full_text();
  EXPECT_EQ(*own, std::vector<std::string>{"src/main.cpp"});

  // A limit of 0 means no results. It does not mean unlimited, and it is not an error.
  auto none = client->blocking_find_files(folder, "main", 0);
  ASSERT_TRUE(none.has_value()) << none.error().full_text();
  EXPECT_TRUE(none->empty());

  // No folder at all: the stand-in needs one, and its refusal comes back as its message.
  auto unbound = client->blocking_find_files("", "main", 10);
  ASSERT_FALSE(unbound.has_value());
  EXPECT_EQ(unbound.error().to_string(), "the `directory` query parameter is required");
}

TEST_F(WorkspaceStandin, ListsEnablesAndRemovesPlugins) {
  auto listed = client->blocking_installed_plugins();
  ASSERT_TRUE(listed.has_value()) << listed.error().full_text();
  ASSERT_EQ(listed->size(), 2u);
  // This refers into `listed`, which stays as it was read. The later changes are checked through a
  // second listing.
  const auto& first = listed->at(0);
  EXPECT_EQ(first.name, "review-helper");
  EXPECT_TRUE(first.enabled);
  EXPECT_EQ(first.components,
            (std::map<std::string, std::uint64_t>{{"commands", 2}, {"skills", 1}}));
  // A plugin without a version reads as an empty optional, not as an empty string.
  EXPECT_FALSE(listed->at(1).version);

  ASSERT_TRUE(client->blocking_enable_plugin("notes", true).has_value());
  ASSERT_TRUE(client->blocking_remove_plugin("review-helper").has_value());
  auto after = client->blocking_installed_plugins();
  ASSERT_TRUE(after.has_value());
  // The size is asserted before indexing, since a failed removal would leave two entries and could
  // put the other plugin first.
  ASSERT_EQ(after->size(), 1u);
  EXPECT_EQ(after->at(0).name, "notes");
  EXPECT_TRUE(after->at(0).enabled);

  // Removing the same plugin twice is not silently accepted. The second call is refused, as is
  // enabling a name the engine does not know.
  auto gone = client->blocking_remove_plugin("review-helper");
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().to_string(), "POST /plugin/remove: the server refused it");
  auto unknown = client->blocking_enable_plugin("nothing", false);
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().to_string(), "POST /plugin/enable: the server refused it");
}

TEST_F(WorkspaceStandin, ListsSearchesAndForgetsMemory) {
  auto overview = client->blocking_list_memories();
  ASSERT_TRUE(overview.has_value()) << overview.error().full_text();
  // The value is written as JSON, so a string keeps its quotes while the count below is a bare 3.
  EXPECT_EQ(json::write(*overview->pointer("/status")), R"("builtin")");
  EXPECT_EQ(json::write(*overview->pointer("/memories")), "3");

  // The match ignores case: the hits checked below contain "The" but no lower-case "the". With
  // three memories stored, this query returns all of them.
  auto hits = client->blocking_search_memory("the", 30);
  ASSERT_TRUE(hits.has_value()) << hits.error().full_text();
  ASSERT_EQ(hits->size(), 3u);
  EXPECT_EQ(
      json::write(hits->at(0)),
      R"({"text":"The project builds with CMake and Ninja.","occurredAt":"2026-12-01T09:00:00Z"})");
  // A memory without a time has no occurredAt key at all, not a null one.
  EXPECT_EQ(json::write(hits->at(2)), R"({"text":"The person prefers short commit subjects."})");
  auto limited = client->blocking_search_memory("the", 1);
  ASSERT_TRUE(limited.has_value());
  EXPECT_EQ(limited->size(), 1u);
  auto nothing = client->blocking_search_memory("zebra", 30);
  ASSERT_TRUE(nothing.has_value());
  EXPECT_TRUE(nothing->empty());

  const std::string sanitizer =
      R"({"query":"sanitizer","dryRun":true,"memories":["Tests run under the address sanitizer."]})";
  // A dry run reports what would be forgotten and removes nothing, which the search after it
  // confirms with one hit. It has to come before the real call, which leaves nothing to find.
  auto dry = client->blocking_forget_memory("sanitizer", true);
  ASSERT_TRUE(dry.has_value()) << dry.error().full_text();
  EXPECT_EQ(json::write(*dry), sanitizer);
  EXPECT_EQ(client->blocking_search_memory("sanitizer", 30)->size(), 1u);

  auto forgot = client->blocking_forget_memory("sanitizer", false);
  ASSERT_TRUE(forgot.has_value());
  EXPECT_EQ(json::write(*forgot->pointer("/dryRun")), "false");
  EXPECT_TRUE(client->blocking_search_memory("sanitizer", 30)->empty());
}

TEST_F(WorkspaceStandin, EnrolsListsAndRevokesRemoteDevices) {
  // An empty session id is passed on purpose. The client leaves it out of the request, so this
  // enrolment succeeds just like the one below that passes none.
  auto offer = client->blocking_enroll_remote("phone", "", std::string_view(""));
  ASSERT_TRUE(offer.has_value()) << offer.error().full_text();
  EXPECT_EQ(offer->device_id, "phone");
  EXPECT_EQ(offer->token.size(), 64u);
  EXPECT_EQ(offer->protocol, 1);
  EXPECT_FALSE(offer->path.empty());
  EXPECT_GT(offer->expires_at, 0.0);

  auto second = client->blocking_enroll_remote("tablet", "Tablet", std::nullopt);
  ASSERT_TRUE(second.has_value());
  // Each enrolment gets its own token, even from the same engine.
  EXPECT_NE(second->token, offer->token);

  auto devices = client->blocking_list_remote_devices();
  ASSERT_TRUE(devices.has_value()) << devices.error().full_text();
  // Devices are listed in the order they were enrolled, which the indexes below rely on.
  ASSERT_EQ(devices->size(), 2u);
  EXPECT_EQ(devices->at(0).name, "");  // an empty name is still sent
  EXPECT_EQ(devices->at(1).name, "Tablet");
  EXPECT_FALSE(devices->at(1).last_seen_at);
  EXPECT_FALSE(devices->at(1).revoked_at);

  // Revoking is a call on the plain engine client, so run_blocking carries it and hands back its
  // result.
  ASSERT_TRUE(quelvarine::run_blocking(*client, [](const quelvarine::EngineClient& c) {
                return quelvarine::remote_bridge_revoke(c, "tablet");
              }).has_value());
  auto again = quelvarine::run_blocking(*client, [](const quelvarine::EngineClient& c) {
    return quelvarine::remote_bridge_revoke(c, "tablet");
  });
  // Revoking a device a second time is an error, so callers cannot treat the call as repeatable.
  ASSERT_FALSE(again.has_value());
  auto revoked = client->blocking_list_remote_devices();
  ASSERT_TRUE(revoked.has_value());
  // A revoked device stays in the list, marked with a time, so the tablet is still at index 1.
  EXPECT_TRUE(revoked->at(1).revoked_at);
}

TEST_F(WorkspaceStandin, CreatesAWorktreeFolder) {
  auto made = client->blocking_create_worktree();
  ASSERT_TRUE(made.has_value()) << made.error().full_text();
  EXPECT_EQ(made->name, "standin-1");
  EXPECT_EQ(made->branch, "quelvarine/standin-1");
  // The answer names a folder that really exists on disk by the time the call returns.
  EXPECT_TRUE(std::filesystem::is_directory(made->directory));
  // The engine numbers its worktrees from 1 and counts up, so a second call makes a new one and
  // does not return the first again.
  EXPECT_EQ(client->blocking_create_worktree()->name, "standin-2");
}

}  // namespace

// A transcript load beside the engine's store: the store's copy never steps back from what the
// window shows, and a store that cannot be read (a pipe where a file should be) never holds up
// the engine's answer.
#include "app/src/core/core_messages.h"
#include "app/src/core/root.h"
#include "app/src/work/stored_transcript.h"
#include "app/tests/support/session_messages.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

json::Value messages(int count) { return apptest::session_messages(count); }

std::string ids(const app::Root& root) {
  std::string out;
  for (const auto& m : root.model.transcript) out += (out.empty() ? "" : " ") + m.id;
  return out;
}

struct StoreFaults : ::testing::Test {
  StoreFaults() : channel(ui::channel<app::AppMessage>()), root(app::AppModel{}, channel.first) {
    root.model.active_session_id = "s";
    // Nothing listens here: the engine's answer comes at once, as a failed one.
    root.blocking =
        quelvarine::BlockingClient(quelvarine::new_engine_client("http://127.0.0.1:9", "token"));
    root.store = store.path();
  }
  // The loads' messages until the engine's answer, handled as the UI thread would; false when it
  // did not come within the limit.
  bool run_until_engine_answer(std::vector<bool>* from_store = nullptr,
                               std::vector<app::message::TranscriptLoaded>* seen = nullptr) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
      if (auto message = channel.second.try_recv()) {
        if (auto* loaded = app::get_if<app::message::TranscriptLoaded>(&*message)) {
          if (from_store) from_store->push_back(loaded->from_store);
          if (seen) seen->push_back(*loaded);
          app::handle_message(root, *loaded);
          if (!loaded->from_store) return true;
        }
        continue;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  qvtest::TempDir store;
  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel;
  app::Root root;
};

TEST_F(StoreFaults, TheStoresCopyOnlyFillsAnEmptyTranscript) {
  // A load that read the store, answered after events had already filled the transcript.
  root.model.apply_transcript(messages(2));
  root.store_load = "s";
  app::message::TranscriptLoaded older{"s", messages(1), true, false};
  app::handle_message(root, older);
  EXPECT_EQ(ids(root), "m0 m1") << "the view stepped back to the copy on disk";

  // A load started on a transcript that was not empty read no store: a copy is not applied.
  root.store_load.reset();
  root.model.apply_transcript(json::Value(json::Array{}));
  app::message::TranscriptLoaded stray{"s", messages(1), true, false};
  app::handle_message(root, stray);
  EXPECT_EQ(ids(root), "");

  // On the empty transcript of the load that read it, the store's copy shows.
  root.store_load = "s";
  app::message::TranscriptLoaded first{"s", messages(1), true, true};
  app::handle_message(root, first);
  EXPECT_EQ(ids(root), "m0");
  EXPECT_TRUE(root.has_earlier_messages);
}

TEST_F(StoreFaults, AReloadOverAShownTranscriptLeavesTheStoreUnread) {
  // The disk holds an older copy than the window shows.
  qvtest::write_file(store / "message" / "s" / "m0.json",
                     R"({"id":"m0","sessionID":"s","role":"user"})");
  root.model.apply_transcript(messages(2));
  app::load_active_transcript(root);
  EXPECT_FALSE(root.store_load);
  std::vector<bool> from_store;
  ASSERT_TRUE(run_until_engine_answer(&from_store));
  EXPECT_EQ(from_store, std::vector<bool>{false}) << "only the engine answers";
  EXPECT_EQ(ids(root), "m0 m1");
}

// An engine that takes each connection and closes it, unanswered, after `hold`: its answer
// comes late, and failed.
class SlowEngine {
 public:
  explicit SlowEngine(std::chrono::milliseconds hold) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, hold] {
      while (true) {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        std::this_thread::sleep_for(hold);
        ::close(client);
      }
    });
  }
  ~SlowEngine() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    if (thread_.joinable()) thread_.join();
  }
  std::string url() const { return fmt::format("http://127.0.0.1:{}", port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(StoreFaults, TheFirstReadOpensAFramesWorthAndTellsWhatTheLoadLeavesOut) {
  const SlowEngine engine(1500ms);
  root.blocking = quelvarine::BlockingClient(quelvarine::new_engine_client(engine.url(), "token"));
  for (const int files : {120, 250}) {
    std::filesystem::remove_all(store.path() / "message");
    for (int i = 0; i < files; ++i)
      qvtest::write_file(store / "message" / "s" / fmt::format("m{:03}.json", i),
                         fmt::format(R"({{"id":"m{:03}","sessionID":"s","role":"user"}})", i));
    root.model.apply_transcript(json::Value(json::Array{}));
    app::load_active_transcript(root);
    std::vector<app::message::TranscriptLoaded> seen;
    ASSERT_TRUE(run_until_engine_answer(nullptr, &seen)) << files;
    ASSERT_EQ(seen.size(), 2u) << files;
    ASSERT_TRUE(seen[0].from_store && seen[0].messages) << files;
    const auto& first = seen[0].messages->messages;
    ASSERT_EQ(first.size(), app::kStoreFirstFrameMessages) << files;
    EXPECT_EQ(first.back().id, fmt::format("m{:03}", files - 1));
    // Only what the load of 200 leaves out counts as earlier messages.
    EXPECT_EQ(seen[0].has_earlier, files > 200) << files;
  }
}

TEST_F(StoreFaults, APipeInTheStoreHoldsUpNeitherTheReadNorTheEnginesAnswer) {
  std::filesystem::create_directories(store / "message" / "s");
  ASSERT_EQ(::mkfifo((store / "message" / "s" / "m0.json").c_str(), 0600), 0);
  app::load_active_transcript(root);
  EXPECT_EQ(root.store_load, "s");
  ASSERT_TRUE(run_until_engine_answer()) << "the engine's answer never came";
  EXPECT_FALSE(root.transcript_load.session_id) << "the load is over";
}

}  // namespace

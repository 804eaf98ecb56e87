// A transcript load: a first copy of the newest messages a window shows (the engine's first read
// of them, or its store's files when the engine is slow), the engine's whole answer behind it,
// and the transcript they leave, which is the one the whole answer gives; the store's copy never
// steps back from what the window shows, and a store that cannot be read (a pipe where a file
// should be) never holds up the engine's answer.
#include "app/src/core/engine_events.h"
#include "app/src/core/root.h"
#include "app/src/core/transcript_messages.h"
#include "app/src/model/session_selection.h"
#include "app/src/work/long_read.h"
#include "app/src/work/stored_transcript.h"
#include "app/src/work/transcript_loader.h"
#include "app/tests/support/session_messages.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/tests/support/fake_engine.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <set>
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
    const auto until = std::chrono::steady_clock::now() + qvtest::kHangBound;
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
    ASSERT_EQ(first.size(), app::kFirstFrameMessages) << files;
    EXPECT_EQ(first.back().id, fmt::format("m{:03}", files - 1));
    // Only what the load of 200 leaves out counts as earlier messages.
    EXPECT_EQ(seen[0].has_earlier, files > 200) << files;
  }
}

TEST_F(StoreFaults, APipeInTheStoreHoldsUpNeitherTheReadNorTheEnginesAnswer) {
  // The engine is slow, so the store is read.
  const SlowEngine engine(300ms);
  root.blocking = quelvarine::BlockingClient(quelvarine::new_engine_client(engine.url(), "token"));
  std::filesystem::create_directories(store / "message" / "s");
  ASSERT_EQ(::mkfifo((store / "message" / "s" / "m0.json").c_str(), 0600), 0);
  app::load_active_transcript(root);
  EXPECT_EQ(root.store_load, "s");
  std::vector<bool> first_copy;
  ASSERT_TRUE(run_until_engine_answer(&first_copy)) << "the engine's answer never came";
  EXPECT_EQ(first_copy, std::vector<bool>{false}) << "the store can give nothing";
  EXPECT_FALSE(root.transcript_load.session_id) << "the load is over";
}

// An engine on loopback whose session "s" holds `count` messages: each read gets the newest
// `limit` of them (all without one), after `delay` for a read of the first copy's size, or
// HTTP 500 when its limit is in `failing`; the limits asked for are noted ("all" for none).
class MessagesEngine {
 public:
  explicit MessagesEngine(int count, std::set<std::string> failing = {},
                          std::chrono::milliseconds delay = 0ms)
      : messages_(apptest::session_messages(count)), failing_(std::move(failing)) {
    server_.Get(
        "/session/s/message", [this, delay](const httplib::Request& req, httplib::Response& res) {
          const std::string limit = req.has_param("limit") ? req.get_param_value("limit") : "all";
          const auto asked = limit == "all" ? std::nullopt : std::optional(std::stoul(limit));
          if (asked == app::kFirstFrameMessages) std::this_thread::sleep_for(delay);
          std::lock_guard lock(mutex_);
          limits_.push_back(limit);
          if (failing_.contains(limit)) {
            res.status = 500;
            res.set_content(R"({"name":"UnknownError","data":{"message":"broken"}})",
                            "application/json");
            return;
          }
          const json::Array& all = messages_.as_array();
          const std::size_t from = asked && *asked < all.size() ? all.size() - *asked : 0;
          res.set_content(json::write(json::Value(json::Array(all.begin() + from, all.end()))),
                          "application/json");
        });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~MessagesEngine() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return fmt::format("http://127.0.0.1:{}", port_); }
  std::vector<std::string> limits() {
    std::lock_guard lock(mutex_);
    return limits_;
  }

 private:
  json::Value messages_;
  std::set<std::string> failing_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> limits_;
};

// What one load posted, until its last answer.
struct Posted {
  bool first_copy;
  std::optional<std::size_t> messages;  // none for a failed read
  std::string last_id;
  bool has_earlier;
  friend bool operator==(const Posted&, const Posted&) = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& p) {
  return out << (p.first_copy ? "copy" : "answer") << " of "
             << (p.messages ? std::to_string(*p.messages) : "failed") << " to " << p.last_id
             << (p.has_earlier ? ", earlier left out" : "");
}

std::vector<Posted> load(const std::string& url, std::optional<std::size_t> limit,
                         bool first_copy) {
  auto [sender, receiver] = ui::channel<app::AppMessage>();
  app::start_transcript_loader(
      quelvarine::BlockingClient(quelvarine::new_engine_client(url, "token")), std::nullopt, "s",
      limit, first_copy, sender);
  std::vector<Posted> out;
  const auto until = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (std::chrono::steady_clock::now() < until) {
    auto message = receiver.try_recv();
    if (!message) {
      std::this_thread::sleep_for(2ms);
      continue;
    }
    auto* loaded = app::get_if<app::message::TranscriptLoaded>(&*message);
    if (!loaded) continue;
    const auto& read = loaded->messages;
    out.push_back({loaded->from_store, read ? std::optional(read->messages.size()) : std::nullopt,
                   read && !read->messages.empty() ? read->messages.back().id : "",
                   loaded->has_earlier});
    if (!loaded->from_store) break;
  }
  return out;
}

TEST(TranscriptLoad, AWindowsWorthComesFirstAndTheWholeLoadBehindIt) {
  constexpr std::size_t k = app::kFirstFrameMessages;
  const std::string first = std::to_string(k);
  struct Case {
    const char* what;
    int messages;
    std::optional<std::size_t> limit;
    bool first_copy;
    std::vector<std::string> limits;
    std::vector<Posted> posted;
  };
  const Case cases[] = {
      {"a long session",
       300,
       200,
       true,
       {first, "200"},
       {{true, k, "m299", false}, {false, 200, "m299", true}}},
      {"all of it",
       300,
       std::nullopt,
       true,
       {first, "all"},
       {{true, k, "m299", false}, {false, 300, "m299", false}}},
      {"fewer than the load",
       60,
       200,
       true,
       {first, "200"},
       {{true, k, "m59", false}, {false, 60, "m59", false}}},
      {"exactly a window's worth",
       static_cast<int>(k),
       200,
       true,
       {first, "200"},
       {{true, k, fmt::format("m{}", k - 1), false}, {false, k, fmt::format("m{}", k - 1), false}}},
      {"fewer than a window's worth: one read", 10, 200, true, {first}, {{false, 10, "m9", false}}},
      {"an empty session", 0, 200, true, {first}, {{false, 0, "", false}}},
      {"over a shown transcript: no copy", 300, 200, false, {"200"}, {{false, 200, "m299", true}}},
      {"a load no larger than the copy", 300, 10, true, {"10"}, {{false, 10, "m299", true}}},
  };
  for (const auto& c : cases) {
    MessagesEngine engine(c.messages);
    EXPECT_EQ(load(engine.url(), c.limit, c.first_copy), c.posted) << c.what;
    EXPECT_EQ(engine.limits(), c.limits) << c.what;
  }
}

TEST(TranscriptLoad, AFailedReadIsTheLoadsAnswer) {
  constexpr std::size_t k = app::kFirstFrameMessages;
  const std::string first = std::to_string(k);
  {
    // The first read failed: the whole read is not asked for.
    MessagesEngine engine(300, {first});
    EXPECT_EQ(load(engine.url(), 200, true), (std::vector<Posted>{{false, {}, "", false}}));
    EXPECT_EQ(engine.limits(), std::vector<std::string>{first});
  }
  {
    MessagesEngine engine(300, {"200"});
    EXPECT_EQ(load(engine.url(), 200, true),
              (std::vector<Posted>{{true, k, "m299", false}, {false, {}, "", false}}));
  }
}

TEST(TranscriptLoad, TheFirstCopyDoesNotWaitForALongReadUnderWay) {
  MessagesEngine engine(300);
  // Another session's whole read (the changes pane's, say) is under way.
  std::optional<app::LongRead> other(std::in_place);
  auto [sender, receiver] = ui::channel<app::AppMessage>();
  app::start_transcript_loader(
      quelvarine::BlockingClient(quelvarine::new_engine_client(engine.url(), "token")),
      std::nullopt, "s", 200, true, sender);
  auto next = [&, &receiver = receiver](std::chrono::milliseconds within) {
    std::optional<app::message::TranscriptLoaded> out;
    const auto until = std::chrono::steady_clock::now() + within;
    while (!out && std::chrono::steady_clock::now() < until) {
      if (auto message = receiver.try_recv()) {
        if (auto* loaded = app::get_if<app::message::TranscriptLoaded>(&*message))
          out = std::move(*loaded);
      } else {
        std::this_thread::sleep_for(2ms);
      }
    }
    return out;
  };
  const auto copy = next(10s);
  ASSERT_TRUE(copy && copy->from_store) << "the first copy waited for the other read";
  EXPECT_FALSE(next(300ms)) << "the whole read did not wait its turn";
  other.reset();
  const auto answer = next(10s);
  ASSERT_TRUE(answer && !answer->from_store);
  EXPECT_EQ(answer->messages->messages.size(), 200u);
}

// The session "s" as the UI thread holds it, a load of it under way on the empty transcript.
// Nothing listens at the engine's address: a load asked for again fails unseen.
struct Loading {
  Loading() : channel(ui::channel<app::AppMessage>()), root(app::AppModel{}, channel.first) {
    root.model.active_session_id = "s";
    root.blocking =
        quelvarine::BlockingClient(quelvarine::new_engine_client("http://127.0.0.1:9", "token"));
    root.transcript_load.session_id = "s";
    root.store_load = "s";
  }
  // The load's first copy, or its answer (none when the read failed).
  void answer(bool first_copy, std::optional<json::Value> messages) {
    std::optional<app::ReadMessages> read;
    if (messages) read.emplace(*messages);
    app::message::TranscriptLoaded loaded{"s", std::move(read), first_copy, false};
    app::handle_message(root, loaded);
  }
  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel;
  app::Root root;
};

// The newest `count` of messages m0 … m(total-1), the last one's text `last`.
json::Value newest(int total, int count, std::string_view last) {
  json::Value all = apptest::session_messages(total);
  json::Array& list = all.as_array();
  if (!list.empty())
    list.back().as_object().find("parts")->as_array()[0].set("text", std::string(last));
  return json::Value(json::Array(list.end() - count, list.end()));
}

json::Value text_event(int message, std::string_view text) {
  return *json::parse(fmt::format(
      R"({{"type":"message.part.updated","properties":{{"part":{{"id":"p{0}","messageID":"m{0}",)"
      R"("sessionID":"s","type":"text","text":"{1}"}}}}}})",
      message, text));
}

// An answer of one thought, "Looking", with its end or still without it; and the thought's event.
std::string thought_part(bool ended) {
  return fmt::format(
      R"({{"id":"p0","messageID":"m0","sessionID":"s","type":"reasoning","text":"Looking",)"
      R"("time":{{"start":1{}}}}})",
      ended ? R"(,"end":2)" : "");
}
json::Value thought(bool ended) {
  return *json::parse(R"([{"info":{"id":"m0","sessionID":"s","role":"assistant"},"parts":[)" +
                      thought_part(ended) + "]}]");
}
json::Value thought_event(bool ended) {
  return *json::parse(R"({"type":"message.part.updated","properties":{"part":)" +
                      thought_part(ended) + "}}");
}

// The transcript and chapters a reload gives on an engine holding `messages`.
app::AppModel reloaded(const json::Value& messages) {
  app::AppModel model;
  model.active_session_id = "s";
  model.apply_transcript(messages);
  return model;
}

// A load read a prompt while the engine was storing its parts, and its parts come as no event:
// the prompt's own event, which the engine sends once all are stored, has the rest read, though
// it already holds some of them.
TEST(TranscriptLoad, APromptALoadReadHalfStoredIsReadWholeOnItsEvent) {
  const std::string text = R"({"id":"a","type":"text","text":"Look at this"})";
  const std::string file =
      R"({"id":"b","type":"file","mime":"text/plain","filename":"n.txt","url":"data:,hi"})";
  const auto prompt = [](const std::string& parts) {
    return R"([{"info":{"id":"m1","sessionID":"s","role":"user"},"parts":[)" + parts + "]}]";
  };
  qvtest::FakeEngine engine;
  engine.answer(200, prompt(text + "," + file));
  Loading l;
  l.root.blocking =
      quelvarine::BlockingClient(quelvarine::new_engine_client(engine.url(), "token"));
  l.answer(false, *json::parse(prompt(text)));
  ASSERT_EQ(l.root.model.transcript.size(), 1u);
  ASSERT_EQ(l.root.model.transcript[0].parts.size(), 1u);

  app::handle_engine_event(
      l.root, *json::parse(R"({"type":"message.updated","properties":{"info":)"
                           R"({"id":"m1","sessionID":"s","role":"user","time":{"created":1}}}})"));
  const auto until = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (l.root.model.transcript[0].parts.size() < 2 && std::chrono::steady_clock::now() < until) {
    auto message = l.channel.second.try_recv();
    if (!message) {
      std::this_thread::sleep_for(2ms);
      continue;
    }
    if (auto* task = app::get_if<app::message::BrowserTask>(&*message)) task->run(l.root);
  }
  ASSERT_EQ(l.root.model.transcript[0].parts.size(), 2u) << "the prompt's file was never read";
  EXPECT_TRUE(std::holds_alternative<app::FilePart>(l.root.model.transcript[0].parts[1]));
}

TEST(TranscriptLoad, TheTranscriptLeftIsTheOneAReloadGives) {
  constexpr int k = static_cast<int>(app::kFirstFrameMessages);
  const std::string grown = "Message 39 and more";
  const app::AppModel reload = reloaded(newest(40, 40, grown));
  auto expect_reloaded = [&](const app::Root& root, const char* what) {
    EXPECT_EQ(root.model.transcript, reload.transcript) << what;
    EXPECT_EQ(root.model.chapters, reload.chapters) << what;
    EXPECT_FALSE(root.transcript_load.session_id) << what;
  };
  {
    // The text grew after the engine read the whole answer, and its event came between the first
    // copy and that answer.
    Loading l;
    l.answer(true, newest(40, k, "Message 39"));
    app::handle_engine_event(l.root, text_event(39, grown));
    l.answer(false, newest(40, 40, "Message 39"));
    expect_reloaded(l.root, "an event between the copy and the answer");
  }
  {
    // The event came before the first copy, on the empty transcript: the load is asked for again,
    // and that answer is the engine's as it is now.
    Loading l;
    app::handle_engine_event(l.root, text_event(39, grown));
    l.answer(true, newest(40, k, "Message 39"));
    l.answer(false, newest(40, 40, "Message 39"));
    ASSERT_EQ(l.root.transcript_load.session_id, "s") << "the load was not asked for again";
    l.answer(false, newest(40, 40, grown));
    expect_reloaded(l.root, "an event that overtook the load");
  }
  {
    // A thought ends with the text it had: its end came while the answer was read without it.
    Loading l;
    l.answer(true, thought(false));
    app::handle_engine_event(l.root, thought_event(true));
    l.answer(false, thought(false));
    EXPECT_EQ(l.root.model.transcript, reloaded(thought(true)).transcript)
        << "the thought's end was lost";
  }
  {
    // The store's copy is older than the engine's answer: the answer stands.
    Loading l;
    l.answer(true, newest(40, k, "Message"));
    l.answer(false, newest(40, 40, grown));
    expect_reloaded(l.root, "a store older than the engine");
  }
  {
    // The person went to another session while the load of "s" ran: nothing of it shows there.
    Loading l;
    l.root.model.active_session_id = "b";
    l.root.model.apply_transcript(newest(3, 3, "Shown in b"));
    l.root.transcript_load.session_id = "b";
    const auto shown = l.root.model.transcript;
    l.answer(true, newest(40, k, grown));
    l.answer(false, newest(40, 40, grown));
    EXPECT_EQ(l.root.model.transcript, shown);
    EXPECT_EQ(l.root.transcript_load.session_id, "b") << "the load of b ended";
  }
  {
    // The person went to another session and back while the first load of "s" ran: that load's
    // answer comes after the load asked on coming back began, and the second load's answers,
    // read after the text grew, come last.
    Loading l;
    l.answer(true, newest(40, k, "Message 39"));
    l.root.model.active_session_id = "b";
    l.root.transcript_load.session_id = "b";
    l.root.model.active_session_id = "s";
    app::clear_transcript(l.root.model);
    l.root.transcript_load.session_id = "s";
    l.root.store_load = "s";
    l.answer(false, newest(40, 40, "Message 39"));
    l.answer(true, newest(40, k, grown));
    l.answer(false, newest(40, 40, grown));
    expect_reloaded(l.root, "a session left and opened again while its load ran");
  }
  {
    // The whole answer failed: the copy stays, as the store's always did, and the load is over.
    Loading l;
    l.answer(true, newest(40, k, grown));
    l.answer(false, std::nullopt);
    EXPECT_EQ(l.root.model.transcript,
              std::vector(reload.transcript.end() - k, reload.transcript.end()));
    EXPECT_FALSE(l.root.transcript_load.session_id);
    EXPECT_FALSE(l.root.has_earlier_messages);
  }
}

}  // namespace

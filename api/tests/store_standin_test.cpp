// The store reader on what the stand-in engine wrote for a real turn.
#include "api/src/store/stored_messages.h"
#include "api/src/store/xdg_home.h"
#include "json/src/reader.h"
#include "quelvarine/src/server/start_server.h"
#include "quelvarine/tests/support/test_env.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// libcurl may deliver one reply in several pieces, none of them null-terminated, so each is
// appended by its length. Returning any other count would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Returns the body whatever the HTTP status; a failed transfer leaves what had arrived by then,
// perhaps nothing.
std::string post(const std::string& url, const std::string& token, const std::string& body) {
  std::string reply;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  curl_slist* headers = curl_slist_append(nullptr, ("Authorization: Bearer " + token).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
  // Makes the request a POST. curl keeps only the pointer, so the body has to outlive the perform
  // call, as the caller's string does.
  curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, body.c_str());
  // Bypasses proxies for every host, so that proxy variables in the environment cannot divert the
  // request.
  curl_easy_setopt(easy.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, 10000L);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &reply);
  curl_easy_perform(easy.get());
  curl_slist_free_all(headers);
  return reply;
}

TEST(StoredMessagesFromStandin, ReadsTheTurnTheEngineStored) {
  const auto engine = std::filesystem::path(QV_BUILD_DIR) / "bin" / "quelvarine";
  ASSERT_TRUE(std::filesystem::exists(engine)) << "build the standin_engine target first";
  qvtest::TempDir home;
  quelvarine::ServerOptions options;
  options.bin = engine;
  // The engine's home is the same folder the reader looks under below, so both meet on one store.
  options.env.emplace_back("QUELVARINE_HOME", home.path().string());
  auto server = quelvarine::start_server(options);
  ASSERT_TRUE(server.has_value()) << server.error().to_string();
  const std::string query = "?directory=" + home.path().string();

  auto session = json::parse(post(server->url() + "/session" + query, server->token(), "{}"));
  ASSERT_TRUE(session && session->find("id"));
  const std::string id = session->find("id")->as_string();
  // The reply is not looked at: a prompt that failed shows up as the wait below running out.
  post(server->url() + "/session/" + id + "/prompt_async" + query, server->token(),
       R"({"parts":[{"type":"text","text":"ticks:3"}]})");

  const auto store = api::engine_storage_dir(home.path());
  ASSERT_TRUE(store);
  std::optional<api::StoredMessages> read;
  // The turn counts as done once the prompt and its answer are both stored and the answer has a
  // completion time; an answer still being written lacks it.
  auto finished = [&] {
    if (!read || read->messages.size() != 2) return false;
    const json::Value* completed = read->messages[1].pointer("/info/time/completed");
    return completed != nullptr;
  };
  // Up to 500 reads, 10 ms apart, so at least 5 s before giving up.
  for (int i = 0; i < 500 && !finished(); ++i) {
    std::this_thread::sleep_for(10ms);
    read = api::read_stored_session_messages(*store, id, std::nullopt);
  }
  // Stops here on a timeout, since the checks below index both messages.
  ASSERT_TRUE(finished());
  EXPECT_EQ(read->messages[0].pointer("/info/role")->as_string(), "user");
  EXPECT_EQ(read->messages[0].pointer("/parts/0/text")->as_string(), "ticks:3");
  EXPECT_EQ(read->messages[1].pointer("/info/role")->as_string(), "assistant");
  bool ticked = false;
  for (const auto& p : read->messages[1].find("parts")->as_array())
    if (const json::Value* text = p.find("text");
        text && text->as_string() == "tick 1 tick 2 tick 3 ")
      ticked = true;
  EXPECT_TRUE(ticked);

  // With a limit of 1 over two messages, the newest is kept and the cut is reported.
  auto last = api::read_stored_session_messages(*store, id, 1);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->truncated);
  ASSERT_EQ(last->messages.size(), 1u);
  EXPECT_EQ(last->messages[0].pointer("/info/role")->as_string(), "assistant");
}

}  // namespace

// The store's files read back: a long session's messages read only as far as a request needs
// them, and files that cannot be read standing as records that say so.
#include "standin-engine/src/store.h"
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace standin::test {
namespace {

void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

Json message(const std::string& id, const std::string& role) {
  Json m = {{"id", id}, {"sessionID", "ses_1"}, {"role", role}, {"time", {{"created", 1}}}};
  if (role == "assistant") { m["path"] = {{"cwd", "/project"}, {"root", "/project"}}; }
  return m;
}

Json part(const std::string& id, const std::string& message_id, const std::string& text) {
  return {{"id", id},
          {"sessionID", "ses_1"},
          {"messageID", message_id},
          {"type", "text"},
          {"text", text}};
}

struct StoreFiles : ::testing::Test {
  void SetUp() override {
    write(root / "session" / "ses_1.json",
          Json{{"id", "ses_1"}, {"directory", "/project"}, {"title", "Long one"}}.dump());
    for (const char* id : {"msg_a", "msg_b", "msg_c"}) {
      write(root / "message" / "ses_1" / (std::string(id) + ".json"),
            message(id, id == std::string("msg_a") ? "user" : "assistant").dump());
      write(root / "part" / id / "prt_1.json",
            part("prt_1", id, std::string("text of ") + id).dump());
    }
  }
  TempDir home;
  std::filesystem::path root = home.path / "storage";
};

TEST_F(StoreFiles, ARequestForTheLastMessagesReadsOnlyTheirFiles) {
  Store store(root);
  ASSERT_EQ(store.load_sessions(), 1u);
  auto last = store.messages("ses_1", 1);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0]["info"]["id"], "msg_c");
  EXPECT_EQ(last[0]["parts"][0]["text"], "text of msg_c");
  // Changed on disk after that request: what it did not need was not read yet.
  write(root / "part" / "msg_a" / "prt_1.json", part("prt_1", "msg_a", "read later").dump());
  auto all = store.messages("ses_1", std::nullopt);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["parts"][0]["text"], "read later");
  EXPECT_EQ(store.messages_text("ses_1", 2), Json(std::vector<Json>{all[1], all[2]}).dump());
  // A part added to a message not read yet joins the parts on disk.
  Store again(root);
  again.load_sessions();
  again.put_part(part("prt_2", "msg_b", "added"));
  auto b = again.messages("ses_1", 2)[0];
  EXPECT_EQ(b["info"]["id"], "msg_b");
  EXPECT_EQ(b["parts"].size(), 2u) << b.dump();
}

TEST_F(StoreFiles, FilesThatCannotBeReadSaySo) {
  write(root / "session" / "ses_1.json", R"({"id":"ses_1","directory":"/proj)");  // cut short
  write(root / "message" / "ses_1" / "msg_b.json", "[1,2]");
  write(root / "part" / "msg_c" / "prt_1.json", R"({"id":"prt_1","text":"hal)");
  write(root / "part" / "msg_c" / "prt_2.json", part("prt_2", "msg_c", "kept").dump());
  Store store(root);
  ASSERT_EQ(store.load_sessions(), 1u) << "the session is still listed";
  auto session = store.session("ses_1");
  ASSERT_TRUE(session);
  EXPECT_NE((*session)["title"].get<std::string>().find("could not be read"), std::string::npos);
  EXPECT_EQ((*session)["directory"], "/project") << "where its answers worked";

  auto all = store.messages("ses_1", std::nullopt);
  ASSERT_EQ(all.size(), 3u) << Json(all).dump();
  const Json& b = all[1];
  EXPECT_EQ(b["info"]["id"], "msg_b");
  EXPECT_EQ(b["info"]["error"]["name"], "UnknownError");
  ASSERT_EQ(b["parts"].size(), 2u) << b.dump();
  EXPECT_NE(b["parts"][0]["text"].get<std::string>().find("This message could not be read"),
            std::string::npos);
  EXPECT_EQ(b["parts"][1]["text"], "text of msg_b") << "its parts stay";
  const Json& c = all[2];
  ASSERT_EQ(c["parts"].size(), 2u) << c.dump();
  EXPECT_NE(c["parts"][0]["text"].get<std::string>().find("This part could not be read"),
            std::string::npos);
  EXPECT_EQ(c["parts"][1]["text"], "kept");
  // The files are left as they were.
  std::ifstream file(root / "message" / "ses_1" / "msg_b.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "[1,2]");
}

// A long session's first whole read reads its files with the store's lock let go: a write that
// comes meanwhile is not held up behind it, and is not undone by what the read found on disk.
TEST_F(StoreFiles, AWholeReadHoldsUpNoWriteAndUndoesNone) {
  using namespace std::chrono_literals;
  Store store(root);
  ASSERT_EQ(store.load_sessions(), 1u);
  ASSERT_EQ(store.messages("ses_1", 1).size(), 1u);  // the names are known, msg_a and msg_b unread
  // msg_a's record becomes a pipe, so the whole read stops inside it until the test writes.
  const auto pipe = root / "message" / "ses_1" / "msg_a.json";
  std::filesystem::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto whole =
      std::async(std::launch::async, [&] { return store.messages("ses_1", std::nullopt); });
  int fd = -1;  // opens once the read is waiting in the pipe
  for (auto deadline = std::chrono::steady_clock::now() + 30s;
       fd < 0 && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(1ms)) {
    fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ASSERT_GE(fd, 0) << "the whole read never reached msg_a";
  Json newer = message("msg_b", "assistant");
  newer["time"]["completed"] = 2;
  auto write_b = std::async(std::launch::async, [&] { store.put_message(newer); });
  const bool written = write_b.wait_for(30s) == std::future_status::ready;
  const std::string a = message("msg_a", "user").dump();
  EXPECT_EQ(::write(fd, a.data(), a.size()), static_cast<ssize_t>(a.size()));
  ::close(fd);
  ASSERT_TRUE(written) << "the write waited for the whole read";
  write_b.get();
  auto all = whole.get();
  ASSERT_EQ(all.size(), 3u) << Json(all).dump();
  EXPECT_EQ(all[0]["info"]["role"], "user");
  EXPECT_EQ(all[1]["info"]["time"]["completed"], 2) << "the write stands";
  EXPECT_EQ(all[1]["parts"][0]["text"], "text of msg_b");
  EXPECT_EQ(store.messages("ses_1", std::nullopt), all);
}

}  // namespace
}  // namespace standin::test

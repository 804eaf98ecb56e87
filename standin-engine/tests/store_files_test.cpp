// The store's files read back: a long session's messages read only as far as a request needs
// them, and files that cannot be read standing as records that say so.
#include "standin-engine/src/store.h"
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
}  // namespace standin::test

// The engine client's read of the configuration: what it sends, and what each kind of answer
// becomes.
#include <gtest/gtest.h>

#include <string>

#include "quelvarine/src/client/config_operations.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/gen/api/config.h"
#include "quelvarine/tests/data/client/fake_engine.h"

namespace {

using quelvarine::ClientError;
using quelvarine::EngineClient;

// Reads the configuration from a fake engine and compares text: `read` sets the answer, calls
// `config_get`, and joins the record written back, or the error, with the method and target sent.
// Writing the record back shows which keys were kept and in what order. A test that needs the
// error itself calls `config_get` directly.
class ClientConfig : public ::testing::Test {
 protected:
  qvtest::FakeEngine engine;
  EngineClient bare = quelvarine::new_engine_client(engine.base_url(), "t");
  EngineClient client = quelvarine::client_with_directory(bare, "/w s");

  // The configuration written back (or the error's text), then what was sent.
  std::string read(const EngineClient& on, int status, const std::string& body) {
    engine.answer(status, body);
    auto result = quelvarine::config_get(on);
    const auto last = engine.last();
    return (result ? quelvarine::records::write_text(*result) : result.error().to_string()) +
           " / " + last.method + " " + last.target;
  }
};

TEST_F(ClientConfig, ReadsTheDeclaredKeysForTheClientsFolder) {
  // The undeclared key `later` is dropped, and the rest come out in the record's order, not the
  // body's. `snapshot` stays although it is false, since it was given.
  EXPECT_EQ(read(client, 200, R"({"model":"p/m","logLevel":"WARN","later":[1],"snapshot":false})"),
            R"({"logLevel":"WARN","snapshot":false,"model":"p/m"} / GET /config?directory=%2Fw+s)");
  // Blanks around the body are allowed, and keys that were not given are not written back as null
  // or defaults.
  EXPECT_EQ(read(bare, 200, " {} \n"), "{} / GET /config");
  EXPECT_EQ(engine.last().body, "");
}

TEST_F(ClientConfig, AnswersThatDoNotRead) {
  const std::string at = "cannot read the response from " + engine.base_url() + "/config";
  struct Case {
    int status;
    std::string body;
    std::string expected;
  };
  // Columns mark where reading stopped: the 5 in `{"model":5}` is character 10, and the second
  // `"model"` key ends at character 20, so a duplicate is refused before its value is read. An
  // empty body is read as `null`, whose four characters give column 4. The 500 answer is not read
  // as a configuration; its `data.message` becomes the text.
  const Case cases[] = {
      {200, "",
       at + " (status 200): invalid type: null, expected struct Config at line 1 column 4"},
      {200, R"({"model":5})",
       at + " (status 200): invalid type: integer `5`, expected a string at line 1 column 10"},
      {200, R"({"model":"a","model":"b"})",
       at + " (status 200): duplicate field `model` at line 1 column 20"},
      {200, "{}x", at + " (status 200): trailing characters at line 1 column 3"},
      {500, R"({"data":{"message":"config broken"}})",
       "config broken (HTTP 500 from " + engine.base_url() + "/config)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read(bare, c.status, c.body), c.expected + " / GET /config") << c.body;

  // The body stays with the error, so that a caller can read it another way.
  engine.answer(200, R"({"model":5})");
  // Called without `read`, which would leave only the error's text and lose its kind and body.
  const auto refused = quelvarine::config_get(bare);
  ASSERT_FALSE(refused.has_value());
  const auto* decode = refused.error().as<ClientError::Decode>();
  // `as` gives null for another kind of error, so this has to stop the test before the pointer is
  // used.
  ASSERT_NE(decode, nullptr);
  EXPECT_EQ(decode->body, R"({"model":5})");
}

}  // namespace

// What the workers are handed of the engine's catalogue: the blocking agent, command and message
// records, the provider rows and context limits, and the calls with their body fallbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/blocking/records/message_info.h"
#include "quelvarine/tests/data/client/fake_engine.h"
#include "quelvarine/tests/support/catalogue_texts.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Flattens the rows into one string in the order given, so a single comparison covers order,
// repeated ids and the connected mark. No trimming is done here: a name with spaces around it
// shows up as "(b, B ,yes)".
std::string rows(const std::vector<blocking::ProviderEntry>& entries) {
  std::string out;
  for (const auto& e : entries)
    out += "(" + e.id + "," + e.name + "," + (e.connected ? "yes" : "no") + ")";
  return out;
}

// Puts a success and a failure in the same string form, so a table can expect either. The prefix
// "error: " is what tells them apart, and `show` runs only when the result holds a value.
template <class T>
std::string outcome_of(const BlockingResult<T>& r,
                       const std::function<std::string(const T&)>& show) {
  return r ? show(*r) : "error: " + r.error().full_text();
}

// Each row names its own reader, because the two roads differ in what they can report. Reading
// from text adds a line and column to the error and can meet the same key twice; an error from a
// parsed value has no position.
TEST(BlockingCatalogue, AgentsAndCommands) {
  // The keys beside name, mode and hidden carry nested arrays, objects and a null on purpose: an
  // agent must read whatever shape they have, and none of them may appear in the written record.
  const std::string full_agent =
      R"({"name":"b","mode":"primary","native":true,"topP":1,"permission":[{"a":[1]}],)"
      R"("model":{"x":{}},"options":{"o":[null]},"steps":3,"hidden":true})";
  // An absent mode or hidden takes its default, but an explicit null there is refused, while a
  // null description counts as absent. An array fills the fields by position, so ["b"] is a name
  // alone and [] fails for want of one. The duplicate is reported at column 44, the closing quote
  // of the second "description", before its value is read. For commands, "argument_hint" is an
  // unknown key and is dropped; only "argumentHint" fills the field.
  const ReadCase cases[] = {
      {from_text<blocking::Agent>, R"({"name":"build"})",
       R"({"name":"build","mode":"","hidden":false})"},
      {from_value<blocking::Agent>, R"({"name":"b","description":null,"mode":""})",
       R"({"name":"b","mode":"","hidden":false})"},
      {from_value<blocking::Agent>, full_agent, R"({"name":"b","mode":"primary","hidden":true})"},
      {from_value<blocking::Agent>, R"({"name":"b","hidden":null})",
       "error: invalid type: null, expected a boolean"},
      {from_value<blocking::Agent>, R"({"name":"b","mode":null})",
       "error: invalid type: null, expected a string"},
      {from_value<blocking::Agent>, R"({"mode":"all","hidden":false,"description":"d"})",
       "error: missing field `name`"},
      {from_text<blocking::Agent>, R"({"name":"b","description":null,"description":"d"})",
       "error: duplicate field `description` at line 1 column 44"},
      {from_text<blocking::Agent>, R"(["b"])", R"({"name":"b","mode":"","hidden":false})"},
      {from_value<blocking::Agent>, "[]",
       "error: invalid length 0, expected struct Agent with 4 elements"},
      {from_value<blocking::Agent>, "3", "error: invalid type: integer `3`, expected struct Agent"},
      {from_text<blocking::CommandInfo>,
       R"({"name":"review","plugin":null,"argument_hint":"x","hints":[]})",
       R"({"name":"review","skill":false})"},
      {from_value<blocking::CommandInfo>, R"(["c","d","topic",true,"p"])",
       R"({"name":"c","description":"d","argumentHint":"topic","skill":true,"plugin":"p"})"},
      {from_value<blocking::CommandInfo>, R"({"name":"c","skill":"true"})",
       "error: invalid type: string \"true\", expected a boolean"},
      {from_value<blocking::CommandInfo>, R"({"skill":true})", "error: missing field `name`"},
      {from_value<blocking::CommandInfo>, "[]",
       "error: invalid length 0, expected struct CommandInfo with 5 elements"},
      {from_value<blocking::CommandInfo>, "null",
       "error: invalid type: null, expected struct CommandInfo"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;

  // A list is read as a whole: an empty one is a success, but one agent without a name refuses the
  // entire list, and the good first agent is not handed on.
  EXPECT_EQ(from_value<std::vector<blocking::Agent>>("[]"), "[]");
  EXPECT_EQ(from_value<std::vector<blocking::Agent>>(R"([{"name":"a"},{"mode":"x"}])"),
            "error: missing field `name`");
}

TEST(BlockingCatalogue, MessageInfoFromValues) {
  // The tail written for a message that gives only its id. Texts become "", cost and token counts
  // are written as 0.0, and `model` is left out altogether because it is optional.
  const std::string zero =
      R"("role":"","providerID":"","modelID":"","agent":"","cost":0.0,)"
      R"("tokens":{"input":0.0,"output":0.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}})";
  // Defaults reach into nested records: {"input":4} leaves the other counts and both cache numbers
  // at 0.0. Yet null tokens are refused, and a model given without modelID is an error, not a
  // half-filled record. A nested model is not copied to the outer providerID and modelID, which
  // stay empty. In the last row the tenth element is one more than the nine fields, so it is
  // refused, not ignored.
  const Case cases[] = {
      {R"({"id":"m"})", R"({"id":"m","sessionID":"",)" + zero + "}"},
      {R"(["m"])", R"({"id":"m","sessionID":"",)" + zero + "}"},
      {R"({"id":"m","role":"assistant","providerID":"p","modelID":"x","cost":2,"time":{"created":1},"path":{},)"
       R"("tokens":{"input":5,"output":6,"reasoning":1,"cache":{"read":2,"write":3}}})",
       R"({"id":"m","sessionID":"","role":"assistant","providerID":"p","modelID":"x","agent":"","cost":2.0,)"
       R"("tokens":{"input":5.0,"output":6.0,"reasoning":1.0,"cache":{"read":2.0,"write":3.0}}})"},
      {R"({"id":"m","sessionID":"s","role":"user","model":{"providerID":"p","modelID":"x"}})",
       R"({"id":"m","sessionID":"s","role":"user","providerID":"","modelID":"","model":{"providerID":"p","modelID":"x"},)"
       R"("agent":"","cost":0.0,"tokens":{"input":0.0,"output":0.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}}})"},
      {R"({"id":"m","tokens":{"input":4}})",
       R"({"id":"m","sessionID":"","role":"","providerID":"","modelID":"","agent":"","cost":0.0,)"
       R"("tokens":{"input":4.0,"output":0.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}}})"},
      {R"({"id":"m","model":{"providerID":"p"}})", "error: missing field `modelID`"},
      {R"({"id":"m","cost":"1"})", "error: invalid type: string \"1\", expected f64"},
      {R"({"id":"m","tokens":null})", "error: invalid type: null, expected struct Tokens"},
      {"[]", "error: invalid length 0, expected struct MessageInfo with 9 elements"},
      {R"(["m","s","user","","",null,"",0,[],5])",
       "error: invalid length 10, expected fewer elements in array"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(from_value<blocking::MessageInfo>(c.text), c.expected) << c.text;
}

TEST(BlockingCatalogue, ProviderRows) {
  // Traced for the first row: "a" has a blank name and shows its id, "b" keeps its name untrimmed,
  // and the entry without an id and the bare 7 are skipped. Connected ids that match no listed
  // provider are then appended under their own id, so "c" appears twice because it is named twice,
  // and the 1 is passed over. In the second row an ideographic space counts as blank, and a
  // "connected" that is not an array connects nobody.
  const Case cases[] = {
      {R"({"all":[{"id":"a","name":"  "},{"id":"b","name":" B "},{"name":"x"},7],"connected":["b","c",1,"c"]})",
       "(a,a,no)(b, B ,yes)(c,c,yes)(c,c,yes)"},
      {R"({"all":[{"id":"a","name":"\u3000\n"},{"id":"b","name":5},{"id":3}],"connected":"a"})",
       "(a,a,no)(b,b,no)"},
      {R"({"connected":["z"]})", "(z,z,yes)"},
      {"[]", ""},
      {R"("all")", ""},
      {"{}", ""},
  };
  // The reader hands back a plain list with no error branch, so a value of the wrong shape gives
  // no rows instead of a failure.
  for (const Case& c : cases)
    EXPECT_EQ(rows(blocking::provider_entries_from_value(parsed(c.text))), c.expected) << c.text;
}

TEST(BlockingCatalogue, ContextLimits) {
  // The model sits under "key" while its own id is "own" and its name "M", so a lookup shows which
  // of the three it matched. The provider without models comes first, so the search has to go past
  // it to reach "p".
  auto providers = [](double context) {
    blocking::Provider p{"p", "P", {}};
    p.models.set("key", blocking::Model{"own", "M", {context, 10}});
    return std::vector<blocking::Provider>{blocking::Provider{"q", "Q", {}}, p};
  };
  struct LimitCase {
    double context;
    std::optional<std::uint64_t> expected;
  };
  // Halves round away from zero: 2.5 gives 3, where rounding to even would give 2. Too large a
  // limit is held at the top of the range, since converting an out-of-range double to an integer
  // is undefined in C++. The last row is 2^64 - 2048, the largest double below 2^64, and must come
  // through exactly.
  const LimitCase cases[] = {
      {128000.0, 128000},
      {1.5, 2},
      {2.5, 3},
      {0.5, 1},
      // A limit that rounds to nothing would be divided by: there is none.
      {0.4, std::nullopt},
      {0, std::nullopt},
      {-5, std::nullopt},
      {NAN, std::nullopt},
      {1e30, 18446744073709551615u},
      {18446744073709549568.0, 18446744073709549568u},
  };
  for (const LimitCase& c : cases)
    EXPECT_EQ(blocking::model_context_limit(providers(c.context), "p", "key"), c.expected)
        << c.context;

  const auto known = providers(100);
  // A model is found by its key in the map or by its own id, but not by its display name. An
  // unknown provider, or one without that model, gives no limit instead of an error.
  EXPECT_EQ(blocking::model_context_limit(known, "p", "own"), 100u);
  EXPECT_EQ(blocking::model_context_limit(known, "p", "M"), std::nullopt);
  EXPECT_EQ(blocking::model_context_limit(known, "q", "key"), std::nullopt);
  EXPECT_EQ(blocking::model_context_limit(known, "x", "key"), std::nullopt);
}

// Gives each test a scripted engine and a client bound to the folder "/w", which is where
// "directory=%2Fw" in the expected targets comes from.
class BlockingCatalogueCalls : public ::testing::Test {
 protected:
  // Must stay above `client`: members are initialised in the order they are declared, and the
  // client's initialiser asks the engine for its address.
  qvtest::FakeEngine engine;
  BlockingClient client{client_with_directory(new_engine_client(engine.base_url(), "t"), "/w")};

  // Scripts the answer first and then makes the call, since the request is sent inside the method.
  // Callers spell out T because it cannot be deduced from a lambda passed as a std::function. The
  // pointer type fits only const methods without parameters.
  template <class T>
  std::string call(int status, const std::string& body,
                   BlockingResult<T> (BlockingClient::*method)() const,
                   const std::function<std::string(const T&)>& show) {
    engine.answer(status, body);
    return outcome_of((client.*method)(), show);
  }
};

std::string as_text(const json::Value& v) { return json::write(v); }

TEST_F(BlockingCatalogueCalls, HealthAndRoutes) {
  // A body with the expected keys is reduced to them, so "x" is gone. The next body lacks them and
  // is handed on as the raw value, with 1.0 still written as 1.0. Text that is not JSON fails on
  // both roads.
  EXPECT_EQ(call<json::Value>(200, R"({"healthy":true,"version":"0.1.198","x":1})",
                              &BlockingClient::blocking_global_health, as_text),
            R"({"healthy":true,"version":"0.1.198"})");
  // Health is asked without a directory, although this client has one.
  EXPECT_EQ(engine.last().target, "/global/health");
  EXPECT_EQ(
      call<json::Value>(200, R"({"ok":1.0})", &BlockingClient::blocking_global_health, as_text),
      R"({"ok":1.0})");
  EXPECT_TRUE(call<json::Value>(200, "<html>", &BlockingClient::blocking_global_health, as_text)
                  .starts_with("error: cannot read the server's reply ("));

  const std::string route = "/session/{sessionID}/task/{taskID}/background";
  // Hides the wider Case inside this test, because a row here also needs a status and a route.
  struct Case {
    int status;
    std::string body;
    std::string route;
    std::string expected;
  };
  // The route must equal a key of the top-level "paths" object, parameter names included: {id}
  // does not match {sessionID}. Paths nested under "info", or given as an array, do not count. An
  // empty body means the route is absent, while a body that is not JSON is an error.
  const Case cases[] = {
      {200, R"({"paths":{")" + route + R"(":{"post":{}}}})", route, "true"},
      {200, R"({"paths":{")" + route + R"(":{}}})", "/session/{id}/task/{taskID}/background",
       "false"},
      {200, R"({"info":{"paths":{")" + route + R"(":{}}}})", route, "false"},
      {200, R"({"paths":[")" + route + R"("]})", route, "false"},
      {200, "", route, "false"},
      {500, R"({"data":{"message":"broken"}})", route, "error: broken"},
      {200, "<html>", route, "error: cannot read the response from "},
  };
  for (const Case& c : cases) {
    engine.answer(c.status, c.body);
    auto has = client.blocking_server_has_route(c.route);
    // Two questions are folded into one string: whether the call succeeded, and only then whether
    // the route is there. Rows give just the beginning of the text, as the last message goes on
    // after "from ".
    EXPECT_TRUE((has ? std::string(*has ? "true" : "false") : "error: " + has.error().full_text())
                    .starts_with(c.expected))
        << c.body;
    EXPECT_EQ(engine.last().target, "/doc");
  }
}

// Shows the map key of each model, not its id, and the context through std::to_string, which
// writes six decimals: 5 becomes "5.000000". Default models follow, each after a space, as in "
// p=m".
std::string provider_list(const blocking::ProviderList& list) {
  std::string out;
  for (const auto& p : list.providers) {
    out += p.id + "[";
    for (const auto& [key, model] : p.models.entries)
      out += key + ":" + std::to_string(model.limit.context) + " ";
    out += "]";
  }
  for (const auto& [provider, model] : list.default_.entries) out += " " + provider + "=" + model;
  return out;
}

TEST_F(BlockingCatalogueCalls, ConfiguredProviders) {
  const auto method = &BlockingClient::blocking_config_providers;
  // Starts from the complete sample provider and swaps in one model with a small limit, so the
  // first row has the fields the typed reader requires.
  const std::string provider =
      edited(kProvider, "models",
             "{\"m\":" + edited(kModel, "limit", R"({"context":5,"output":1})") + "}");
  // The second row's provider has no name and still reads, with its context of 7. An array stands
  // for the list by position, providers first and defaults second. The fallback has limits too: a
  // repeated key, a third element or trailing text is still an error.
  const Case cases[] = {
      {R"({"providers":[)" + provider + R"(],"default":{"p":"m"}})", "p[m:5.000000 ] p=m"},
      // Bodies the typed reader refuses, read as the blocking list itself.
      {R"({"providers":[{"id":"p","models":{"m":{"limit":{"context":7}}}}]})", "p[m:7.000000 ]"},
      {"{}", ""},
      {"[]", ""},
      {R"([[],{"p":"m"}])", " p=m"},
      {R"({"providers":[],"providers":[]})", "error: cannot read the server's reply ("},
      {"[[],{},3]", "error: cannot read the server's reply ("},
      {"{}x", "error: cannot read the server's reply ("},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(
        call<blocking::ProviderList>(200, c.text, method, provider_list).starts_with(c.expected))
        << c.text;
  EXPECT_EQ(engine.last().target, "/config/providers?directory=%2Fw");
}

TEST_F(BlockingCatalogueCalls, ProvidersAgentsAndCommands) {
  const auto show_rows = [](const std::vector<blocking::ProviderEntry>& r) { return rows(r); };
  // The typed answer follows the same row rules as a raw value: "gone" is connected but not
  // listed, so it gets a row with its id as its name.
  EXPECT_EQ(call<std::vector<blocking::ProviderEntry>>(
                200, R"({"all":[)" + kProvider + R"(],"default":{},"connected":["p","gone"]})",
                &BlockingClient::blocking_list_providers, show_rows),
            "(p,P,yes)(gone,gone,yes)");
  EXPECT_EQ(call<std::vector<blocking::ProviderEntry>>(
                200, R"({"all":[{"id":"a"}],"connected":["a"]})",
                &BlockingClient::blocking_list_providers, show_rows),
            "(a,a,yes)");
  // An array in place of the object gives an empty list, not an error; the agents call further
  // down refuses a body of the wrong shape.
  EXPECT_EQ(call<std::vector<blocking::ProviderEntry>>(
                200, "[1]", &BlockingClient::blocking_list_providers, show_rows),
            "");
  EXPECT_EQ(engine.last().target, "/provider?directory=%2Fw");

  const auto names = [](const std::vector<blocking::Agent>& agents) {
    std::string out;
    for (const auto& a : agents) out += a.name + "/" + a.mode + (a.hidden ? "/hidden " : " ");
    return out;
  };
  // Permission, options and steps are read but not handed on, and "helper" comes through as the
  // engine wrote it.
  EXPECT_EQ(
      call<std::vector<blocking::Agent>>(
          200,
          R"([{"name":"build","mode":"primary","permission":[],"options":{"n":1.0},"steps":4},)"
          R"({"name":"x","mode":"helper","hidden":true,"permission":[],"options":{}}])",
          &BlockingClient::blocking_list_agents, names),
      "build/primary x/helper/hidden ");
  // An agent with only a name is still handed on through the fallback, with an empty mode, hence
  // nothing between the slash and the space.
  EXPECT_EQ(call<std::vector<blocking::Agent>>(200, R"([{"name":"loose"}])",
                                               &BlockingClient::blocking_list_agents, names),
            "loose/ ");
  EXPECT_TRUE(
      call<std::vector<blocking::Agent>>(200, "{}", &BlockingClient::blocking_list_agents, names)
          .starts_with("error: cannot read the server's reply ("));
  EXPECT_EQ(engine.last().target, "/agent?directory=%2Fw");

  engine.answer(
      200, R"([{"name":"review","hints":[],"argumentHint":"what","skill":true},{"name":"loose"}])");
  auto commands = client.blocking_list_commands();
  // Has to be an ASSERT: the next statement dereferences the result, so the test must stop here
  // when the call failed.
  ASSERT_TRUE(commands.has_value()) << commands.error().full_text();
  EXPECT_EQ(
      records::write_text(*commands),
      R"([{"name":"review","argumentHint":"what","skill":true},{"name":"loose","skill":false}])");
  engine.answer(200, R"([{"name":"review","hints":[],"argumentHint":"what","skill":true}])");
  // An empty folder means the client's own, so the request still goes to "/w". A folder that is
  // given replaces it for that call, with its slash sent as %2F and its space as a plus sign.
  commands = client.blocking_list_commands("");
  ASSERT_TRUE(commands.has_value()) << commands.error().full_text();
  EXPECT_EQ(records::write_text(*commands),
            R"([{"name":"review","argumentHint":"what","skill":true}])");
  EXPECT_EQ(engine.last().target, "/command?directory=%2Fw");
  (void)client.blocking_list_commands("/other one");
  EXPECT_EQ(engine.last().target, "/command?directory=%2Fother+one");
}

}  // namespace
}  // namespace quelvarine

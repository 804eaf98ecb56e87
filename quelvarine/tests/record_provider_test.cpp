// Providers with their models and the two answers that list them, read from text and values, and
// written as values the way the blocking client hands them on.
#include <gtest/gtest.h>

#include <string>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/provider.h"
#include "quelvarine/tests/support/catalogue_texts.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// The cache has a read price but no write, a gap three levels below the model that must still fail
// the whole provider or list.
const std::string kBrokenModel =
    edited(kModel, "cost", R"({"input":1,"output":2,"cache":{"read":0}})");

// Both arguments are pasted between brackets as raw JSON, so strings need their quotes and several
// elements need commas; empty text gives an empty array.
std::string list_answer(std::string_view all, std::string_view connected) {
  return R"({"all":[)" + std::string(all) + R"(],"default":{},"connected":[)" +
         std::string(connected) + "]}";
}

TEST(RecordProvider, Providers) {
  const std::string empty_models = edited(kProvider, "models", "{}");
  // Each row names its own reader, so text and value reads share one table and expected errors
  // from values have no position. The array order is id, name, source, env, key, options, models.
  // With four elements the optional key is passed over and options is the first real gap, so the
  // length reported is 5. An error deep in a model names just the field, without the path to it.
  const ReadCase cases[] = {
      {from_text<Provider>, kProvider, kProvider},
      {from_text<Provider>, edited(kProvider, "key", "null"), kProvider},
      {from_value<Provider>, R"(["p","P","env",["A"],"k",{"o":1},{}])",
       R"({"id":"p","name":"P","source":"env","env":["A"],"key":"k","options":{"o":1},"models":{}})"},
      {from_text<Provider>, empty_models, empty_models},
      {from_text<Provider>, edited(kProvider, "source", R"("plugin")"),
       edited(kProvider, "source", R"("plugin")")},
      {from_value<Provider>, edited(kProvider, "source", "3"),
       "error: data did not match any variant of untagged enum ProviderSource"},
      {from_value<Provider>, edited(kProvider, "env", R"(["A",null])"),
       "error: invalid type: null, expected a string"},
      {from_value<Provider>, R"({"id":"p","source":"env","env":[],"options":{}})",
       "error: missing field `name`"},
      {from_value<Provider>, R"(["p","P","env",[]])",
       "error: invalid length 5, expected struct Provider with 7 elements"},
      {from_text<Provider>, R"(["p","P","env",[],null,{},{}])", empty_models},
      {from_value<Provider>, edited(kProvider, "models", "{\"m\":" + kBrokenModel + "}"),
       "error: missing field `write`"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;

  // The text also lacks name and other required fields, but the repeated key is met first and ends
  // the reading there. The first key counts although it was null.
  const std::string twice = R"({"id":"p","key":null,"key":"k"})";
  EXPECT_EQ(from_text<Provider>(twice),
            "error: duplicate field `key`" + at(twice, R"(null,"key")"));
}

// The map has the keys a, b and a again. The second a replaces the value but keeps the first
// place, so two entries remain, in the order a, b.
TEST(RecordProvider, ModelsKeepTheirKeysAndTextOrder) {
  // The two edits touch different fields, so the surviving record shows whether it was replaced or
  // merged: id "other" with name "M" means y took over whole, and nothing of x's name "X" is left.
  const std::string x = edited(kModel, "name", R"("X")");
  const std::string y = edited(kModel, "id", R"("other")");
  const std::string text =
      edited(kProvider, "models", "{\"a\":" + x + ",\"b\":" + kModel + ",\"a\":" + y + "}");
  auto provider = records::read_text<Provider>(text);
  // The streamed message is evaluated on failure alone, so error() is not called on a provider
  // that was read.
  ASSERT_TRUE(provider.has_value()) << provider.error().to_string();
  ASSERT_EQ(provider->models.size(), 2u);
  EXPECT_EQ(provider->models.entries[0].first, "a");
  EXPECT_EQ(provider->models.entries[0].second.id, "other");
  EXPECT_EQ(provider->models.entries[0].second.name, "M");
  EXPECT_EQ(provider->models.entries[1].first, "b");
}

TEST(RecordProvider, ListAnswers) {
  // The connected ids are not checked against the providers: "gone" has no entry in all, and "p"
  // stays listed twice. In the default map a repeated key keeps its last value, so a ends as "y".
  // One bad provider fails the whole answer, with no fallback for single entries.
  const ReadCase cases[] = {
      {from_text<ProviderListResponse>, list_answer("", ""), list_answer("", "")},
      {from_text<ProviderListResponse>,
       R"({"connected":["x"],"default":{"a":"x","a":"y"},"all":[],"more":[{"a":[]}]})",
       R"({"all":[],"default":{"a":"y"},"connected":["x"]})"},
      {from_text<ProviderListResponse>, list_answer(kProvider, R"("p","gone","p")"),
       list_answer(kProvider, R"("p","gone","p")")},
      {from_value<ProviderListResponse>, R"({"all":[],"default":{}})",
       "error: missing field `connected`"},
      {from_value<ProviderListResponse>, R"([[],{}])",
       "error: invalid length 2, expected struct ProviderListResponse with 3 elements"},
      {from_value<ProviderListResponse>, list_answer("null", ""),
       "error: invalid type: null, expected struct Provider"},
      {from_value<ProviderListResponse>, R"({"all":{},"default":{},"connected":[]})",
       "error: invalid type: map, expected a sequence"},
      {from_value<ProviderListResponse>, R"({"all":[],"default":{"a":null},"connected":[]})",
       "error: invalid type: null, expected a string"},
      {from_value<ProviderListResponse>,
       list_answer(edited(kProvider, "models", "{\"m\":" + kBrokenModel + "}"), ""),
       "error: missing field `write`"},
      {from_text<ProviderListResponse>, "null",
       "error: invalid type: null, expected struct ProviderListResponse at line 1 column 4"},
      {from_text<ConfigProvidersResponse>, R"({"providers":[],"default":{}})",
       R"({"providers":[],"default":{}})"},
      {from_text<ConfigProvidersResponse>, R"([[],{"p":"m"}])",
       R"({"providers":[],"default":{"p":"m"}})"},
      {from_value<ConfigProvidersResponse>, R"({"providers":[]})",
       "error: missing field `default`"},
      {from_value<ConfigProvidersResponse>, "{}", "error: missing field `providers`"},
      {from_text<ConfigProvidersResponse>, "null",
       "error: invalid type: null, expected struct ConfigProvidersResponse at line 1 column 4"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

TEST(RecordProvider, WrittenAsValues) {
  // The provider text is placed in the list as it is, then the record is turned into a value, so
  // the checks below look at the written tree and not at the input.
  auto answer = records::read_text<ConfigProvidersResponse>(R"({"providers":[)" + kProvider +
                                                            R"(],"default":{"p":"m"}})");
  ASSERT_TRUE(answer.has_value()) << answer.error().to_string();
  const json::Value written = records::write_value(*answer);
  std::string keys;
  // Joins the member names in written order, each followed by a space, hence the trailing space
  // expected. The absent key leaves no member between env and options.
  for (const auto& member : written.pointer("/providers/0")->as_object()) keys += member.key + " ";
  EXPECT_EQ(keys, "id name source env options models ");
  // An empty list is written as [] and not left out, unlike an absent optional field.
  EXPECT_EQ(json::write(*written.pointer("/providers/0/env")), "[]");
  EXPECT_EQ(json::write(*written.pointer("/default")), R"({"p":"m"})");
  // The count covers all members written for the model, so a field added to the writer or to the
  // sample changes it.
  EXPECT_EQ(written.pointer("/providers/0/models/m")->as_object().size(), 11u);
}

}  // namespace
}  // namespace quelvarine

// A provider's model with its interface, capabilities, costs and limits, read from text and
// values in both forms, and written back with absent optional keys left out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/model.h"
#include "quelvarine/tests/support/catalogue_texts.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Each row names a reader, an input and the exact string it should give: the record written back
// as JSON, or `error: ` and a message. In this table from_text errors end with a line and column,
// from_value errors do not. A missing field is reported where its own object closes: in the row
// whose `context_over_200k` has only `input`, column 53 is the inner brace, not the outer one at
// 54. An extra element is reported at its first character, so `[1,2,3]` gives column 6.
TEST(RecordModel, LimitsAndCosts) {
  // Numbers are read as doubles, so 200000 comes back as 200000.0. An array fills fields by
  // position and may stop once only optional ones remain: `[3,15]` is a full cost, while `[3]`
  // lacks the required `output`. Null on an optional key counts as absent. Keys match by case, so
  // `experimentalOver200k` is an unknown key and its 5 is skipped, not refused.
  const ReadCase cases[] = {
      {from_text<ProviderConfigModelsValueLimit>, R"({"context":200000,"output":8192})",
       R"({"context":200000.0,"output":8192.0})"},
      {from_text<ProviderConfigModelsValueLimit>, "[200000,8192]",
       R"({"context":200000.0,"output":8192.0})"},
      {from_text<ProviderConfigModelsValueLimit>, R"({"context":1,"x":{"y":[1,{}]},"output":2})",
       R"({"context":1.0,"output":2.0})"},
      {from_text<ProviderConfigModelsValueLimit>, R"({"context":1})",
       "error: missing field `output` at line 1 column 13"},
      {from_text<ProviderConfigModelsValueLimit>, "{}",
       "error: missing field `context` at line 1 column 2"},
      {from_text<ProviderConfigModelsValueLimit>, "[1]",
       "error: invalid length 1, expected struct ProviderConfigModelsValueLimit with 2 elements at "
       "line 1 column 3"},
      {from_text<ProviderConfigModelsValueLimit>, "[1,2,3]",
       "error: trailing characters at line 1 column 6"},
      {from_value<ProviderConfigModelsValueLimit>, R"({"context":"200","output":1})",
       "error: invalid type: string \"200\", expected f64"},
      {from_text<ProviderConfigModelsValueCost>, "[3,15]", R"({"input":3.0,"output":15.0})"},
      {from_text<ProviderConfigModelsValueCost>, "{}",
       "error: missing field `input` at line 1 column 2"},
      {from_text<ProviderConfigModelsValueCost>, "[3]",
       "error: invalid length 1, expected struct ProviderConfigModelsValueCost with 5 elements at "
       "line 1 column 3"},
      {from_text<ProviderConfigModelsValueCost>, "[1,2,3,4,null,6]",
       "error: trailing characters at line 1 column 15"},
      {from_text<ProviderConfigModelsValueCost>,
       R"({"input":1,"output":2,"context_over_200k":{"input":2}})",
       "error: missing field `output` at line 1 column 53"},
      {from_text<ProviderConfigModelsValueCost>,
       R"({"input":1,"output":2,"cache_read":null,"context_over_200k":[2,4,0.5]})",
       R"({"input":1.0,"output":2.0,"context_over_200k":{"input":2.0,"output":4.0,"cache_read":0.5}})"},
      {from_value<ProviderConfigModelsValueModalities>,
       R"({"input":["text","image","smell"],"output":[]})",
       R"({"input":["text","image","smell"],"output":[]})"},
      {from_value<ProviderConfigModelsValueModalities>, R"({"input":["text",3],"output":[]})",
       "error: data did not match any variant of untagged enum "
       "ProviderConfigModelsValueModalitiesInputItem"},
      {from_value<ModelCostExperimentalOver200K>, "[1,2]",
       "error: invalid length 2, expected struct ModelCostExperimentalOver200K with 3 elements"},
      {from_text<ModelCost>, R"({"input":3,"output":15,"cache":{"read":0,"write":0}})",
       R"({"input":3.0,"output":15.0,"cache":{"read":0.0,"write":0.0}})"},
      {from_text<ModelCost>, R"([1.5,2.5,{"read":0,"write":0}])",
       R"({"input":1.5,"output":2.5,"cache":{"read":0.0,"write":0.0}})"},
      {from_text<ModelCost>,
       R"({"input":1,"output":2,"cache":[0,0],"experimentalOver200K":null,"experimentalOver200k":5})",
       R"({"input":1.0,"output":2.0,"cache":{"read":0.0,"write":0.0}})"},
      {from_text<ModelCost>,
       R"({"input":1,"output":2,"cache":[0,0],"experimentalOver200K":[2,4,[1,1]]})",
       R"({"input":1.0,"output":2.0,"cache":{"read":0.0,"write":0.0},)"
       R"("experimentalOver200K":{"input":2.0,"output":4.0,"cache":{"read":1.0,"write":1.0}}})"},
      {from_value<ModelCost>, R"({"input":1,"output":2})", "error: missing field `cache`"},
      {from_value<ModelCost>, R"({"input":"3","output":2,"cache":[0,0]})",
       "error: invalid type: string \"3\", expected f64"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

// `interleaved` takes a bool, or a record with `field` that may also come as a one-element array
// and is written back keyed, without its unknown keys. For `adaptiveThinking` null means absent,
// while false is a value and has to survive the round trip.
TEST(RecordModel, Capabilities) {
  // An absent `interleaved` is told apart from a present but unusable one: this text gives a
  // missing-field error, the values in the loop below an untagged-enum error.
  const std::string none_interleaved = edited(kCapabilities, "interleaved", "");
  const ReadCase cases[] = {
      {from_text<ModelCapabilities>, kCapabilities, kCapabilities},
      {from_text<ModelCapabilities>, edited(kCapabilities, "interleaved", "true"),
       edited(kCapabilities, "interleaved", "true")},
      {from_value<ModelCapabilities>,
       edited(kCapabilities, "interleaved", R"({"field":"reasoning_details","x":1})"),
       edited(kCapabilities, "interleaved", R"({"field":"reasoning_details"})")},
      {from_text<ModelCapabilities>, edited(kCapabilities, "interleaved", R"(["thoughts"])"),
       edited(kCapabilities, "interleaved", R"({"field":"thoughts"})")},
      {from_text<ModelCapabilities>, edited(kCapabilities, "adaptiveThinking", "null"),
       kCapabilities},
      {from_text<ModelCapabilities>, edited(kCapabilities, "adaptiveThinking", "false"),
       edited(kCapabilities, "adaptiveThinking", "false")},
      {from_value<ModelCapabilities>, none_interleaved, "error: missing field `interleaved`"},
      {from_value<ModelCapabilities>, edited(kCapabilities, "output", ""),
       "error: missing field `output`"},
      {from_value<ModelCapabilities>,
       edited(kCapabilities, "input", R"({"text":true,"audio":false,"image":true,"video":false})"),
       "error: missing field `pdf`"},
      {from_value<ModelCapabilities>, "[true,true,true,true]",
       "error: invalid length 4, expected struct ModelCapabilities with 8 elements"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;

  // Null does not stand for absence here, since the field is required, and a bare string is not
  // taken for the record's `field`. `{}` and `[]` fail because they supply no `field`.
  for (const char* bad : {"null", "3", R"("reasoning_content")", "{}", "[]"}) {
    const std::string text = edited(kCapabilities, "interleaved", bad);
    EXPECT_EQ(from_value<ModelCapabilities>(text),
              "error: data did not match any variant of untagged enum ModelCapabilitiesInterleaved")
        << bad;
    // Reading text adds a position that moves with the length of the fixture, so only the start is
    // compared.
    EXPECT_TRUE(from_text<ModelCapabilities>(text).starts_with(
        "error: data did not match any variant of untagged enum ModelCapabilitiesInterleaved"))
        << bad;
  }
}

// Column 476 is the end of kModel without its `release_date`, so a change to that fixture moves
// it. The length in an array error is the index of the first required slot left unfilled, not the
// number of elements: `["m"]` as an api passes over the optional `url` at index 1 and stops at
// `npm`, index 2, giving length 2. The model of four elements likewise passes over `family` and
// stops at index 5.
TEST(RecordModel, Models) {
  // The family stands after the name, the variants last.
  const std::string with_family_and_variants =
      R"({"id":"m","providerID":"p","api":{"id":"m","npm":"n"},"name":"M","family":"f","capabilities":)" +
      kCapabilities + R"(,"cost":)" + kCost +
      R"(,"limit":{"context":100.0,"output":10.0},"status":"active","options":{},"headers":{},)"
      R"("release_date":"2026-01-01","variants":{"high":{"effort":"high","n":null}}})";
  // Free-form `options` keep nulls, and a repeated key takes the last value in the first one's
  // place. `headers` and `variants` are stricter: a null entry fails the read, though `variants`
  // as a whole may be null and then counts as absent. An unknown status string is kept with its
  // spelling; a number is refused.
  const ReadCase cases[] = {
      {from_text<Model>, kModel, kModel},
      {from_text<Model>, edited(kModel, "release_date", ""),
       "error: missing field `release_date` at line 1 column 476"},
      {from_text<Model>,
       edited(edited(kModel, "variants", R"({"high":{"effort":"high","n":null}})"), "family",
              R"("f")"),
       with_family_and_variants},
      {from_text<Model>, edited(kModel, "variants", "null"), kModel},
      {from_value<Model>, edited(kModel, "variants", R"({"high":null})"),
       "error: invalid type: null, expected a map"},
      {from_value<Model>, edited(kModel, "headers", R"({"x-a":null})"),
       "error: invalid type: null, expected a string"},
      {from_text<Model>, edited(kModel, "options", R"({"b":1,"a":null,"b":"two"})"),
       edited(kModel, "options", R"({"b":"two","a":null})")},
      {from_text<Model>, edited(kModel, "status", R"("Active")"),
       edited(kModel, "status", R"("Active")")},
      {from_value<Model>, edited(kModel, "status", "3"),
       "error: data did not match any variant of untagged enum ModelStatus"},
      {from_value<Model>,
       edited(kModel, "api", R"({"id":"m","url":"http://127.0.0.1:1","npm":"n"})"),
       edited(kModel, "api", R"({"id":"m","url":"http://127.0.0.1:1","npm":"n"})")},
      {from_value<Model>, edited(kModel, "api", R"(["m"])"),
       "error: invalid length 2, expected struct ModelApi with 3 elements"},
      {from_value<Model>, edited(kModel, "limit", "null"),
       "error: invalid type: null, expected struct ProviderConfigModelsValueLimit"},
      {from_value<Model>, R"(["m","p",["m",null,"n"],"M"])",
       "error: invalid length 5, expected struct Model with 13 elements"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

// The array fills 12 of the 13 slots. Only the optional `variants` is left off, so the read
// succeeds; dropping one more element removes the required `release_date`.
TEST(RecordModel, PositionalModelsMayEndAtAnOptionalField) {
  json::Value keyed = *json::parse(kModel);
  json::Array positional;
  // A positional record carries no keys, so values have to be pushed in declaration order, and
  // each listed key has to exist in kModel because the found value is dereferenced at once.
  for (const char* key : {"id", "providerID", "api", "name"})
    positional.push_back(*keyed.find(key));
  // Holds the fifth slot open. Without it `capabilities` would land in the place of `family` and
  // the values after it would shift by one.
  positional.emplace_back();  // family
  for (const char* key :
       {"capabilities", "cost", "limit", "status", "options", "headers", "release_date"})
    positional.push_back(*keyed.find(key));
  const std::string twelve = json::write(json::Value(positional));
  EXPECT_EQ(from_text<Model>(twelve), kModel);

  positional.pop_back();
  // 64 is the length of the expected string, which cuts off the position that text errors add.
  EXPECT_EQ(from_text<Model>(json::write(json::Value(positional))).substr(0, 64),
            "error: invalid length 11, expected struct Model with 13 elements");
}

TEST(RecordModel, WrittenInDeclarationOrder) {
  Model model = *records::read_text<Model>(kModel);
  // JSON has no NaN, so the writer puts null in its place and the key stays.
  model.cost.input = NAN;
  model.capabilities.interleaved = ModelCapabilitiesInterleaved{false};
  const json::Value written = records::write_value(model);
  std::string keys;
  for (const auto& member : written.as_object()) keys += member.key + " ";
  // `family` and `variants` are unset in kModel and so give no key. A space follows each name,
  // hence the one at the end.
  EXPECT_EQ(keys,
            "id providerID api name capabilities cost limit status options headers release_date ");
  EXPECT_EQ(json::write(*written.find("cost")),
            R"({"input":null,"output":2.0,"cache":{"read":0.5,"write":0.0}})");
  EXPECT_EQ(json::write(*written.pointer("/capabilities/interleaved")), "false");

  model.api.url = "http://127.0.0.1:1";
  model.status = ModelStatusKnown::Deprecated;
  // Once set, `url` appears in its declared place between `id` and `npm`.
  EXPECT_EQ(json::write(records::write_value(model.api)),
            R"({"id":"m","url":"http://127.0.0.1:1","npm":"n"})");
  EXPECT_EQ(json::write(records::write_value(model.status)), R"("deprecated")");
}

}  // namespace
}  // namespace quelvarine

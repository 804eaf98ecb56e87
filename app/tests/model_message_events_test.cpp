// Message and part events: the streamed part of the active session, message records, and the
// banner of a failed turn.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/model/usage_totals.h"
#include "json/src/reader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// value() throws when the text is not valid JSON, so a mistake in a test's input fails that test
// at once.
json::Value parse(std::string_view text) { return json::parse(text).value(); }

// The argument must be a complete JSON object, because it is placed in the event unchanged.
json::Value session_error(std::string_view properties) {
  return parse(std::string(R"({"type":"session.error","properties":)") + std::string(properties) +
               "}");
}

TEST(SessionErrorBanner, TextByTheFirstRuleThatApplies) {
  // The length error has a fixed text, whatever its message says. Otherwise the status is added to
  // the message unless the message already holds it, as in "upstream 502", or it is no real
  // status, as with -1. A blank data.message gives way to error.message, then to the error's name,
  // then to the bare "The turn failed".
  const std::pair<std::string, std::string> cases[] = {
      {R"({"sessionID":"s","error":{"name":"MessageOutputLengthError","data":{"message":"long"}}})",
       "The reply hit the output length limit"},
      {R"({"sessionID":"s","error":{"name":"APIError","data":{"message":"Bad gateway","statusCode":502}}})",
       "Bad gateway (HTTP 502)"},
      {R"({"sessionID":"s","error":{"name":"APIError","data":{"message":"upstream 502","statusCode":502}}})",
       "upstream 502"},
      {R"({"sessionID":"s","error":{"name":"APIError","data":{"message":"no code","statusCode":-1}}})",
       "no code"},
      {R"({"sessionID":"s","error":{"name":"APIError","message":"top level","data":{"message":"  "}}})",
       "top level"},
      {R"({"sessionID":"s","error":{"name":"UnknownError"}})", "The turn failed: UnknownError"},
      {R"({"sessionID":"s"})", "The turn failed"},
      {R"({"sessionID":"s","error":{"name":"ProviderAuthError","data":{"providerID":"acme"}}})",
       "Authentication failed for acme: "},
  };
  for (const auto& [properties, text] : cases) {
    // A fresh model for each case, so a banner left by an earlier one cannot satisfy the checks.
    app::AppModel model = app::build_model({});
    EXPECT_TRUE(model.apply_banner_event(session_error(properties)));
    ASSERT_TRUE(model.banners.contains("s")) << properties;
    EXPECT_EQ(model.banners.at("s").text, text) << properties;
    EXPECT_EQ(model.banners.at("s").kind, app::BannerKind::Error);
  }
}

TEST(SessionErrorBanner, WithoutASessionIsAWindowWideNoticeAndAnAbortClearsOnlyAnExistingBanner) {
  app::AppModel model = app::build_model({});
  model.active_session_id = "active";
  model.apply_banner_event(session_error(R"({"error":{"name":"UnknownError"}})"));
  EXPECT_FALSE(model.banners.contains("active"));
  // A banner without a session is kept under the empty key. It is shown through model.banner even
  // though another session is open, and that session gets no entry of its own.
  ASSERT_TRUE(model.banners.contains(""));
  ASSERT_TRUE(model.banner);
  EXPECT_EQ(model.banner->text, "The turn failed: UnknownError");

  // An abort makes no banner of its own. With none to remove for this session nothing changes, and
  // the call returns false.
  EXPECT_FALSE(model.apply_banner_event(
      session_error(R"({"sessionID":"other","error":{"name":"MessageAbortedError"}})")));
  // Put in by hand, so that the same kind of event now has a banner to remove and returns true.
  model.banners["active"] = {app::BannerKind::Error, "boom", 0, std::nullopt};
  EXPECT_TRUE(model.apply_banner_event(
      session_error(R"({"sessionID":"active","error":{"name":"MessageAbortedError"}})")));
  EXPECT_FALSE(model.banners.contains("active"));
}

TEST(SessionErrorBanner, NewContentClearsARetryBannerButNotAnError) {
  app::AppModel model = app::build_model({});
  model.banners["a"] = {app::BannerKind::Retrying, "retry", 1, std::nullopt};
  model.banners["b"] = {app::BannerKind::Error, "boom", 0, std::nullopt};
  // Both sessions get the same event, so the kind of the banner alone decides what happens to it.
  const auto part = [](std::string_view session) {
    return parse(
        std::string(
            R"({"type":"message.part.updated","properties":{"part":{"type":"text","sessionID":")") +
        std::string(session) + R"(","messageID":"m","id":"p","text":"x"}}})");
  };
  EXPECT_TRUE(model.apply_banner_event(part("a")));
  EXPECT_FALSE(model.banners.contains("a"));
  EXPECT_FALSE(model.apply_banner_event(part("b")));
  EXPECT_TRUE(model.banners.contains("b"));
}

// Parts are accepted only for messages already on record, so the fixture registers one question
// and one answer. The transcript itself starts empty, and the first part brings its message into
// it.
class ActivePartUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    model.active_session_id = "s";
    model.message_infos["s"] = {info("m1", "user"), info("m2", "assistant")};
  }
  static quelvarine::blocking::MessageInfo info(std::string id, std::string role) {
    quelvarine::blocking::MessageInfo i;
    i.id = std::move(id);
    i.session_id = "s";
    i.role = std::move(role);
    return i;
  }
  static json::Value part_event(std::string_view session, std::string_view message,
                                std::string_view part, std::string_view text,
                                std::optional<std::string_view> delta = std::nullopt) {
    std::string e =
        R"({"type":"message.part.updated","properties":{"part":{"type":"text","sessionID":")" +
        std::string(session) + R"(","messageID":")" + std::string(message) + R"(","id":")" +
        std::string(part) + R"(","text":")" + std::string(text) + R"("})";
    // The text above has already closed the part object, so the delta stands beside the part and
    // not within it. The last two braces close the properties and the event.
    if (delta) e += R"(,"delta":")" + std::string(*delta) + R"(")";
    return parse(e + "}}");
  }
  app::AppModel model = app::build_model({});
};

TEST_F(ActivePartUpdate, DeltasGrowTheStoredTextAndPartsFindTheirPlace) {
  // A new part takes its text once: "Hel" comes both as text and as delta and must not become
  // "HelHel". The next event appends its delta "lo" to the stored text and ignores its own full
  // text, which gives "Hello". The third has no delta, and its id p1 puts it before p2.
  EXPECT_TRUE(model.apply_active_part_update(part_event("s", "m2", "p2", "Hel", "Hel")));
  EXPECT_TRUE(model.apply_active_part_update(part_event("s", "m2", "p2", "ignored", "lo")));
  EXPECT_TRUE(model.apply_active_part_update(part_event("s", "m2", "p1", "first")));
  ASSERT_EQ(model.transcript.size(), 1u);
  EXPECT_EQ(model.transcript[0].part_ids, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(std::get<app::TextPart>(model.transcript[0].parts[1]).text, "Hello");
  // So far only the answer has parts, and an answer makes no chapter.
  EXPECT_TRUE(model.chapters.empty());
  // A part of a user message placed by its id before the answer makes a chapter.
  EXPECT_TRUE(model.apply_active_part_update(part_event("s", "m1", "p0", "Question")));
  ASSERT_EQ(model.transcript.size(), 2u);
  EXPECT_EQ(model.transcript[0].id, "m1");
  ASSERT_EQ(model.chapters.size(), 1u);
  EXPECT_EQ(model.chapters[0].title, "Question");
  // Its text changes the chapter although the number of user messages does not.
  EXPECT_TRUE(model.apply_active_part_update(part_event("s", "m1", "p0", "Question, better")));
  EXPECT_EQ(model.chapters[0].title, "Question, better");
}

// Each refusal returns false and leaves no trace, not even an empty message for the unknown m9.
TEST_F(ActivePartUpdate, OtherSessionsUnknownMessagesAndRewoundSessionsAreLeftAlone) {
  EXPECT_FALSE(model.apply_active_part_update(part_event("other", "m2", "p", "x")));
  EXPECT_FALSE(model.apply_active_part_update(part_event("s", "m9", "p", "x")));
  // The session is open and m2 is on record, so the revert point alone causes this refusal.
  model.revert_points["s"] = {"m1", std::nullopt};
  EXPECT_FALSE(model.apply_active_part_update(part_event("s", "m2", "p", "x")));
  EXPECT_TRUE(model.transcript.empty());
}

TEST(MessageUpdated, OneRecordPerMessageWhereItWasFirstReported) {
  app::AppModel model = app::build_model({});
  model.active_session_id = "s";
  // std::to_string writes a double with six decimals, so the input arrives as 100.000000 and must
  // still be read as a whole number of tokens.
  const auto updated = [](std::string_view id, double cost, double input) {
    return parse(std::string(R"({"type":"message.updated","properties":{"info":{"id":")") +
                 std::string(id) +
                 R"(","sessionID":"s","role":"assistant","providerID":"p","modelID":"x","cost":)" +
                 std::to_string(cost) + R"(,"tokens":{"input":)" + std::to_string(input) + "}}}}");
  };
  EXPECT_TRUE(model.on_message_updated(updated("m1", 0.5, 100)));
  model.on_message_updated(updated("m2", 0.25, 0));
  // The return value tells whether anything changed: an identical report gives false, while the
  // next one, with new numbers for m1, gives true and updates the record in its old place.
  EXPECT_FALSE(model.on_message_updated(updated("m2", 0.25, 0)));
  EXPECT_TRUE(model.on_message_updated(updated("m1", 1.0, 200)));
  ASSERT_EQ(model.message_infos["s"].size(), 2u);
  EXPECT_EQ(model.message_infos["s"][0].id, "m1");
  EXPECT_EQ(model.message_infos["s"][0].cost, 1.0);
  // The last assistant message has no tokens, so the one before it gives the context use.
  EXPECT_EQ(model.usage.context_tokens, 200u);
  EXPECT_EQ(model.usage.context_limit, 200000u);
  // The new cost of m1 replaces its old one: 1.0 + 0.25, and not 0.5 + 1.0 + 0.25.
  EXPECT_DOUBLE_EQ(model.usage.session_cost, 1.25);
  // A record without an id or a session is refused.
  EXPECT_FALSE(model.on_message_updated(
      parse(R"({"type":"message.updated","properties":{"info":{"role":"user"}}})")));
}

// The usage kept across reports is the usage read from every record, to the bit: costs whose sum
// depends on its order, the context from a settled record or a new one, and records changed
// before, within and after the settled ones.
TEST(MessageUpdated, UsageKeptAcrossReportsEqualsAReadOfEveryRecord) {
  app::AppModel model = app::build_model({});
  model.active_session_id = "s";
  const auto report = [&](int n, std::string_view role, double cost, int input) {
    // Three digits keep the order of the ids the same as the order of the numbers.
    const std::string id = fmt::format("m{:03}", n);
    model.on_message_updated(parse(fmt::format(
        R"({{"type":"message.updated","properties":{{"info":{{"id":"{}","sessionID":"s","role":"{}","providerID":"p","modelID":"x","cost":{},"tokens":{{"input":{}}}}}}}}})",
        id, role, cost, input)));
    // Checked after each report, so a failure names the first report at which the kept totals and
    // the full read part ways.
    EXPECT_EQ(model.usage, app::usage_of(&model.message_infos.at("s"), model.provider_list))
        << "after the report of " << id;
  };
  // Near 1e16 neighbouring doubles are 2 apart, so 1e16 + 0.1 is still 1e16. Taking an old cost
  // out of a running sum and adding the new one may thus differ from adding all costs in list
  // order, and the comparison allows no tolerance.
  const double costs[] = {1e16, 0.1, -1e16, 0.3, 1.0 / 3, 2.5e-17};
  // Odd numbers are answers, so they get 0.1, 0.3 and 2.5e-17; the first 1e16 on an answer comes
  // with the later report on m077. Only m007 counts tokens, so the record that gives the context
  // falls further and further behind the newest.
  for (int n = 0; n < 80; ++n)
    report(n, n % 2 ? "assistant" : "user", costs[n % 6], n == 7 ? 1234 : 0);
  report(3, "assistant", 7.0, 0);      // settled, changed in place
  report(5, "assistant", 0.7, 99);     // settled, now counting tokens
  report(77, "assistant", 1e16, 0);    // among the newest
  report(90, "assistant", 0.1, 4321);  // a new one
  report(5, "user", 0, 0);             // settled, no longer an answer
  // A list read anew from the engine's answer: fewer records than the totals were made from.
  model.apply_transcript(parse(
      R"([{"info":{"id":"m001","sessionID":"s","role":"assistant","cost":0.5,"tokens":{"input":5}},"parts":[]}])"));
  EXPECT_EQ(model.usage, app::usage_of(&model.message_infos.at("s"), model.provider_list));
  EXPECT_EQ(model.usage.context_tokens, 5u);
  // The list now holds m001 at 0.5, and this adds m002 at 0.25. A sum of 0.75 shows that nothing
  // is left of the totals made from the longer list.
  report(2, "assistant", 0.25, 0);
  EXPECT_DOUBLE_EQ(model.usage.session_cost, 0.75);
}

// A list seen in id order is not walked for an id it lacks; whatever changes the list after that,
// by the model's writers or by hand, each id is found where it stands, as a walk finds it.
TEST(IdOrder, EveryIdIsFoundAsAWalkFindsItAfterAnyChangeToTheList) {
  using Messages = std::vector<app::TranscriptMessage>;
  const auto message = [](std::string id) { return app::TranscriptMessage{std::move(id), "user"}; };
  // Each change gets the list m10 to m50 and the order already seen for it. The first two pass the
  // order on to the writer; the others change the list behind its back.
  const std::vector<std::pair<std::string, std::function<void(Messages&, app::IdOrder&)>>> changes =
      {
          {"placed in order",
           [&](Messages& l, app::IdOrder& o) {
             app::insert_message_in_order(l, message("m25"), &o);
           }},
          {"placed in order at the end",
           [&](Messages& l, app::IdOrder& o) {
             app::insert_message_in_order(l, message("m99"), &o);
           }},
          {"appended out of order by hand",
           [&](Messages& l, app::IdOrder&) { l.push_back(message("m05")); }},
          {"the last swapped by hand for a smaller id",
           [&](Messages& l, app::IdOrder&) {
             // The size stays at five, so the size alone cannot reveal this change.
             l.pop_back();
             l.push_back(message("m15"));
           }},
          {"one erased and one appended out of order",
           [&](Messages& l, app::IdOrder&) {
             // Again five entries, but every remaining one has moved down by one place and the
             // last is out of order.
             l.erase(l.begin());
             l.push_back(message("m07"));
           }},
          {"replaced whole by a list out of order",
           [&](Messages& l, app::IdOrder&) {
             l = Messages{message("m40"), message("m30")};
           }},
          {"cleared and filled again out of order",
           [&](Messages& l, app::IdOrder&) {
             const std::size_t n = l.size();
             // A copy, because clear() destroys the string it is taken from. The list becomes m89,
             // m88, m87, m86, m50: the same size and last id as before, and in the same storage,
             // as clear() keeps the capacity. None of these signs shows that the order is broken.
             const std::string last = l.back().id;
             l.clear();
             for (std::size_t i = 1; i < n; ++i)
               l.push_back(message(fmt::format("m{:02}", 90 - i)));
             l.push_back(message(last));
           }},
      };
  // The plain search that the lookup must agree with. The result is an optional, so position 0
  // counts as found.
  const auto walked = [](const Messages& l, std::string_view id) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i].id == id) return i;
    return std::nullopt;
  };
  for (const auto& [name, change] : changes) {
    Messages list;
    for (int n = 10; n < 60; n += 10) list.push_back(message(fmt::format("m{:02}", n)));
    app::IdOrder order;
    // A miss over the list in order: it is seen so from here on.
    EXPECT_FALSE(app::find_message_position(list, "m33", &order)) << name;
    // Makes sure the list really was recorded as ordered. Without this the checks below could pass
    // on plain walks alone.
    ASSERT_EQ(order.size, list.size()) << name;
    change(list, order);
    // Covers ids that are present and ids that are not. The same order object serves all hundred
    // lookups, so whatever one of them records must still be right for the next.
    for (int n = 0; n < 100; ++n) {
      const std::string id = fmt::format("m{:02}", n);
      EXPECT_EQ(app::find_message_position(list, id, &order), walked(list, id))
          << name << ": " << id;
    }
  }
}

TEST(IdOrder, RecordsAppendedAfterTheLastStaySeenInOrder) {
  using Info = quelvarine::blocking::MessageInfo;
  std::vector<Info> infos;
  app::IdOrder order;
  const auto info = [](std::string id) {
    Info i;
    i.id = std::move(id);
    return i;
  };
  // Each id is looked up before it is added, the first time in an empty list, so the order is in
  // use between the appends.
  for (const char* id : {"m1", "m2", "m3"}) {
    EXPECT_FALSE(app::find_info_position(infos, id, &order));
    app::append_info_in_order(infos, info(id), &order);
  }
  EXPECT_EQ(order.size, 3u) << "an append after the last kept the list seen in order";
  // Despite its name the append does not sort: the smaller id goes to the end, at position 3.
  // Lookups must then still find m2 at 1 and report m9 as absent, though the list is no longer in
  // id order.
  app::append_info_in_order(infos, info("m0"), &order);
  EXPECT_EQ(app::find_info_position(infos, "m0", &order), 3u);
  EXPECT_EQ(app::find_info_position(infos, "m2", &order), 1u);
  EXPECT_FALSE(app::find_info_position(infos, "m9", &order));
}

}  // namespace

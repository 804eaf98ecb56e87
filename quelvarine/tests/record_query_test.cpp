// Query strings of the engine requests: pairs in field order after the folder, absent fields
// adding nothing, the two number forms and form encoding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "quelvarine/src/client/query_string.h"
#include "quelvarine/src/gen/api/query.h"

namespace quelvarine {
namespace {

constexpr const char* kBase = "http://127.0.0.1:9/x";

// The folder is set before a test adds its own fields, which puts directory first among the pairs.
RequestBuilder request(std::optional<std::string> directory = std::nullopt) {
  RequestBuilder r(Method::Get, kBase, "/x");
  if (directory) set_directory_query(r, *directory);
  return r;
}

// Cuts off as many characters as kBase has, so the result starts at the "?" or is empty when no
// pair was added.
std::string query_of(const RequestBuilder& r) { return r.url().substr(std::string(kBase).size()); }

TEST(RequestQuery, Numbers) {
  const double inf = std::numeric_limits<double>::infinity();
  // Whole numbers are written without a fraction up to 9007199254740991, which is 2^53 - 1. The
  // next one already takes the floating form with ".0". Negative zero loses its sign on the
  // integer path.
  const std::pair<double, std::string> cases[] = {
      {20.0, "20"},
      {2.5, "2.5"},
      {-3.0, "-3"},
      {-0.0, "0"},
      {9007199254740991.0, "9007199254740991"},
      {9007199254740992.0, "9007199254740992.0"},
      {1e16, "1e16"},
      {1.2345e20, "1.2345e20"},
      {1.5e-7, "1.5e-7"},
      {0.001234, "0.001234"},
      {12.34, "12.34"},
      {-2.5, "-2.5"},
      {std::nan(""), "NaN"},
      {inf, "inf"},
      {-inf, "-inf"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(write_query_number(x), text) << x;
  // The smallest 64-bit integer has no positive counterpart in its type, so a writer that negates
  // first would overflow.
  EXPECT_EQ(write_query_integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(RequestQuery, PairsAfterTheFolder) {
  {
    auto r = request("C:\\work");
    set_query(r, SessionMessagesQuery{20.0});
    EXPECT_EQ(query_of(r), "?directory=C%3A%5Cwork&limit=20");
  }
  {
    auto r = request();
    // The false flag is written because it is set; std::nullopt is what leaves a field out.
    set_query(r, SessionListQuery{std::nullopt, std::nullopt, std::nullopt, true, false});
    EXPECT_EQ(query_of(r), "?include_archived=true&search_content=false");
  }
  {
    auto r = request();
    // With no field set, not even a lone "?" is added.
    set_query(r, SessionListQuery{});
    EXPECT_EQ(query_of(r), "");
  }
  {
    auto r = request();
    // Form encoding turns the space into "+", escapes "&" so it cannot split the pair, and encodes
    // the two UTF-8 bytes of the accented letter one by one.
    set_query(r, SessionListQuery{1.0, "a b&c\xc3\xa9", 2.5, std::nullopt, std::nullopt});
    EXPECT_EQ(query_of(r), "?start=1&search=a+b%26c%C3%A9&limit=2.5");
  }
  {
    // Numbers that have no JSON form still reach the query as texts of their own.
    auto r = request();
    set_query(r, SessionListQuery{std::nan(""), std::nullopt, 9007199254740992.0, std::nullopt,
                                  std::nullopt});
    EXPECT_EQ(query_of(r), "?start=NaN&limit=9007199254740992.0");
  }
  {
    auto r = request("/w");
    // The query text is a required field, so a default record still writes its key with nothing
    // after the "=".
    FindFileQuery q;
    set_query(r, q);
    EXPECT_EQ(query_of(r), "?directory=%2Fw&query=");
  }
  {
    auto r = request();
    set_query(r, FindFileQuery{"", FindFileDirsKnown::True, FindFileTypeKnown::File, 50});
    EXPECT_EQ(query_of(r), "?query=&dirs=true&type=file&limit=50");
  }
  {
    auto r = request();
    set_query(r, TaskOutputQuery{-1, std::nullopt});
    EXPECT_EQ(query_of(r), "?offset=-1");
  }
  {
    auto r = request();
    // Each call appends to the pairs already there, so two records can share one request.
    set_query(r, MemorySearchQuery{"x", std::nullopt});
    set_query(r, SessionDiffQuery{""});
    EXPECT_EQ(query_of(r), "?query=x&messageID=");
  }
}

}  // namespace
}  // namespace quelvarine

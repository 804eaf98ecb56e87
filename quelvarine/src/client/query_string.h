#pragma once
// The query string of a request, written from a query record (gen/api/query.h): each present
// field becomes one form-encoded "name=value" pair, in the table's order, after the pairs already
// on the request; an absent optional field adds nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "quelvarine/src/client/request.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

// Appends the pairs of the record that `table` describes.
RequestBuilder& append_query(RequestBuilder& request, const records::RecordTable& table,
                             const void* record);

template <class Query>
RequestBuilder& set_query(RequestBuilder& request, const Query& query) {
  return append_query(request, record_table(&query), &query);
}

// Value texts. A number that is whole and below 2^53 in size is written as an integer ("20",
// "-3", "0" for -0.0); any other as its shortest digits ("2.5", "9007199254740992.0", "1e16",
// "1.5e-7", "NaN", "inf", "-inf").
std::string write_query_number(double x);
std::string write_query_integer(std::int64_t x);
std::string_view write_query_bool(bool b);

}  // namespace quelvarine

#pragma once
// Unions of records. A tagged union is a std::variant of its variant records with `Other` last,
// which holds the raw JSON of whatever read as no known variant and is written back unchanged. An
// untagged union is a std::variant of its members in the order they are tried.
//
//   struct Part : std::variant<TextPart, ReasoningPart, Other> { using variant::variant; };
//   QV_DECLARE_TAGGED_UNION(Part);
//   // part.cpp: QV_TAGGED_UNION(Part, "type", variant<TextPart>("text"),
//   variant<ReasoningPart>("reasoning"));
#include <variant>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::records {

struct TaggedTable;
struct UntaggedTable;

// The catch-all variant of every tagged union.
struct Other {
  json::Value value;
  friend bool operator==(const Other&, const Other&) = default;
};

}  // namespace quelvarine::records

namespace quelvarine {
using records::Other;
}  // namespace quelvarine

#define QV_DECLARE_TAGGED_UNION(T)                                  \
  const ::quelvarine::records::TaggedTable& tagged_table(const T*); \
  QV_DECLARE_CODECS(T)

#define QV_DECLARE_UNTAGGED_UNION(T)                                    \
  const ::quelvarine::records::UntaggedTable& untagged_table(const T*); \
  QV_DECLARE_CODECS(T)
